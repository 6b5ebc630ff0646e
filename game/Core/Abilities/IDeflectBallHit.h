#pragma once
// Turns a ball hit away without damage. A class answering both this and the
// melee form shares one deflected event and one pair of operations.
#include "engine/core/Event.h"

namespace virel {

class IDeflectBallHit {
public:
    virtual ~IDeflectBallHit() = default;
    virtual engine::Event<>& OnDeflected() = 0;
    virtual bool CanDeflect() = 0;
    // True when the hit was deflected; may use the defence up.
    virtual bool TryDeflect() = 0;
};

} // namespace virel
