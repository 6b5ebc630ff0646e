#pragma once
// Avoids a hit while the pawn still has an action point left; dodging spends nothing.
#include "engine/core/Event.h"
#include "game/Core/Abilities/IDodgeBallHit.h"
#include "game/Core/Abilities/IDodgeMeleeHit.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"

namespace virel {

class SpareAPDodgeAbility : public PassiveAbilityComponent, public IDodgeBallHit, public IDodgeMeleeHit {
public:
    // One event and one pair of operations answer both dodge hooks.
    engine::Event<>& OnDodged() override { return _onDodged; }
    bool CanDodge() override;
    bool TryDodge() override;

private:
    engine::Event<> _onDodged;
};

} // namespace virel
