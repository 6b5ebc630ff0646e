#pragma once
// Implemented by components that answer animation events. Every component of
// the animated object that implements it is offered each event; it returns true
// when it has a function of that name (an event nobody answers is reported once).
#include "engine/anim/AnimationEvent.h"

namespace engine {

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

} // namespace engine
