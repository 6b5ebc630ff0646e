#pragma once
// The screen-transition service. Its enabled state is the transitioning state:
// it is switched off when created and on while a transition plays or holds the
// screen. The match start waits while IsTransitioning is true.
//
// Only the state the match reads is here; the transitions themselves (the
// blink, playing out and in, clearing) come with the presentation work.
#include "kestrel/core/Service.h"

namespace virel {

class TransitionManager : public kestrel::Service<TransitionManager> {
public:
    bool IsTransitioning() const { return enabled(); }

protected:
    void Register() override;
};

} // namespace virel
