#pragma once
// A marker scene data may put on objects; nothing looks for it.
#include "engine/core/Component.h"

namespace virel {

class MatchInputBlocker final : public engine::Component {};

} // namespace virel
