#pragma once
// An extra effect of the thrower's pass once it is caught.

namespace virel {

class PawnHandler;

class IBallPassSecondaryEffect {
public:
    virtual ~IBallPassSecondaryEffect() = default;
    virtual void ApplyBallPassSecondaryEffect(PawnHandler* receiver) = 0;
};

} // namespace virel
