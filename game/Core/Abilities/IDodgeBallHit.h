#pragma once
// Steps out of a ball hit. Nothing asks it to dodge; level scripts listen to its event.
#include "engine/core/Event.h"

namespace virel {

class IDodgeBallHit {
public:
    virtual ~IDodgeBallHit() = default;
    virtual engine::Event<>& OnDodged() = 0;
    virtual bool CanDodge() = 0;
    virtual bool TryDodge() = 0;
};

} // namespace virel
