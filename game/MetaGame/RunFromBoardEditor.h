#pragma once
// A marker the board editor's scenes carry; it holds nothing and does nothing.
#include "engine/core/Component.h"

namespace virel {

class RunFromBoardEditor : public engine::Component {};

} // namespace virel
