#pragma once
// Fights hand to hand and never holds a ball: the board's melee routine asks
// it for the damage and tells it when the blow lands.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/Abilities/IMeleeAttack.h"

namespace virel {

class MeleeAttackAbility : public BaseAbilityComponent,
                           public IMeleeAttack,
                           public ICannotHoldBall,
                           public IAIBoardStateProcessor {
public:
    // How long a hit effect stays before it is cleaned up.
    static constexpr float kHitVfxLifetime = 3.0f;

    void Serialize(engine::Archive& archive) override;

    bool TryDoMeleeAttack(PawnHandler* target, int& potentialDamage) override;
    void OnAttackHit(PawnHandler* target) override;
    bool DisplaceBall() const override { return false; }
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;

    int AttackDamage() const { return _attackDamage; }

private:
    int _attackDamage = 1;
    engine::AudioEvent _meleeStartedSFX;
    engine::AudioEvent _meleeHitSFX;
    std::string _hitVFX;
};

} // namespace virel
