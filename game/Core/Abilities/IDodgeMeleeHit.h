#pragma once
// Steps out of a melee hit; asked only when the target also has a melee deflection that failed.
#include "engine/core/Event.h"

namespace virel {

class IDodgeMeleeHit {
public:
    virtual ~IDodgeMeleeHit() = default;
    virtual engine::Event<>& OnDodged() = 0;
    virtual bool CanDodge() = 0;
    virtual bool TryDodge() = 0;
};

} // namespace virel
