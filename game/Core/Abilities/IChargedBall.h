#pragma once
// Extra damage the thrower's next hit adds; every implementer of the thrower counts.

namespace virel {

class IChargedBall {
public:
    virtual ~IChargedBall() = default;
    // May use the charge up (a one-hit bonus removes itself here).
    virtual int GetExtraDamage() = 0;
    // The same bonus read without using it up (the computer player's look-ahead).
    virtual int PeekExtraDamage() const = 0;
};

} // namespace virel
