#pragma once
// Carries the full-screen-changed notice of the platform (true: full screen).
// The video settings and their page hear it; the game's command raises it when
// the window enters or leaves full screen.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace virel {

class FullScreenListener : public engine::Component {
public:
    static inline engine::Event<bool> OnFullScreenChanged;
};

} // namespace virel
