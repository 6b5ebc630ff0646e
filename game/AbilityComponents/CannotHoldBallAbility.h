#pragma once
// The pawn never holds a ball; designers choose whether it pushes resting
// balls off the tile it stops on.
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/ICannotHoldBall.h"

namespace virel {

class CannotHoldBallAbility : public BaseAbilityComponent, public ICannotHoldBall {
public:
    void Serialize(engine::Archive& archive) override;
    bool DisplaceBall() const override { return _displaceBall; }

private:
    bool _displaceBall = false;
};

} // namespace virel
