#pragma once
// The pawn never holds the ball; with DisplaceBall it pushes resting balls off its tile.

namespace virel {

class ICannotHoldBall {
public:
    virtual ~ICannotHoldBall() = default;
    virtual bool DisplaceBall() const = 0;
};

} // namespace virel
