#pragma once
// A marker whose rectangle the menu cursor frames in place of the selected control's.
#include "engine/core/Component.h"

namespace virel {

class CustomMenuCursorBounds : public engine::Component {};

} // namespace virel
