#pragma once
// Extra damage the thrower's next hit adds; every implementer of the thrower counts.

namespace virel {

class IChargedBall {
public:
    virtual ~IChargedBall() = default;
    // May use the charge up (a one-hit bonus removes itself here).
    virtual int GetExtraDamage() = 0;
};

} // namespace virel
