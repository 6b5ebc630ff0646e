#pragma once
// An event that carries a font: the family name the texts that hear it draw with.
#include <string>

#include "engine/core/Event.h"

namespace virel {

class TextFontEvent : public engine::Event<const std::string&> {};

} // namespace virel
