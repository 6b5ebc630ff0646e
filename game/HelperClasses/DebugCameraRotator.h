#pragma once
// A marker designers may leave on a debug camera; it has no behaviour.
#include "engine/core/Component.h"

namespace virel {

class DebugCameraRotator : public engine::Component {};

} // namespace virel
