#pragma once
// A gamepad marker for interface elements: no data, no behaviour.
#include "engine/core/Component.h"

namespace virel {

class GamepadUITap : public engine::Component {};

} // namespace virel
