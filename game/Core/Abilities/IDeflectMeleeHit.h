#pragma once
// Turns a melee hit away without damage; asked before the target's dodge.
#include "engine/core/Event.h"

namespace virel {

class IDeflectMeleeHit {
public:
    virtual ~IDeflectMeleeHit() = default;
    virtual engine::Event<>& OnDeflected() = 0;
    virtual bool CanDeflect() = 0;
    virtual bool TryDeflect() = 0;
};

} // namespace virel
