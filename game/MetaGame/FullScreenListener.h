#pragma once
// Carries the full-screen-changed event that the video settings hear; nothing
// in the game raises it yet.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace virel {

class FullScreenListener : public engine::Component {
public:
    static inline engine::Event<bool> OnFullScreenChanged;
};

} // namespace virel
