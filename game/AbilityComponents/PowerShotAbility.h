/*
 * Answers the damage, cost, throw and hit queries of four interfaces from serialized settings,
 * with the held-ball state fed in by the pawn's event. It serves one pawn at a time, and Init can
 * move it to another.
 */
#pragma once
// A harder throw: it costs more action points, its first hit does more damage,
// and the ball wears the ability's own trail, sounds and impact effect.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Abilities/IBallHitDamgeFX.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/Abilities/IThrowAPOverride.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"
#include "game/Core/Poolers/Pool.h"

namespace virel {

class PowerShotAbility : public PassiveAbilityComponent,
                         public IShotDamageOverride,
                         public IThrowAPOverride,
                         public IBallThrowFX,
                         public IBallHitDamgeFX {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    int GetShotDamage(int baseDamage, bool isFirstHit) override;
    // Replaces the cost of a throw; the value is the same whatever the state of the pawn or ball.
    int GetThrowAPOverride() override { return _APCost; }
    bool TryGetBallTrailInstance(engine::GameObject*& instance) override;
    bool TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) override;
    bool TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) override;

    // Null before Init, after OnDestroy, or when the pawn has no ball holder.
    engine::GameObject* ChargeUpEffect() const { return _ballChargeUpVFX_Instance.get(); }
    engine::GameObject* ChargedEffect() const { return _ballChargedVFX_Instance.get(); }

private:
    void OnBallHoldingChanged(bool isHoldingBall);
    // Destroys the two held-ball effects and clears their refs; the trail is left alone because it
    // is a child of this ability.
    void ReleaseInstances();

    // Total damage of the first hit, not a bonus on top of the base.
    int _damageOverride = 2;
    int _APCost = 2;
    // Offered for first hits only, and only when it has a template.
    Pool<engine::ParticleSystem> _powerShotImpact_pool;
    std::string _ballTrailVFX_Template;
    std::string _ballChargeUpVFX_Template;
    std::string _ballChargedVFX_Template;
    engine::AudioEvent _hitSFX;
    engine::AudioEvent _ballHoldSFX;
    engine::AudioEvent _ballHoldEndedSFX;
    engine::AudioEvent _ballThrowSFX;
    engine::AudioEvent _ballCriticalThrowSFX;
    engine::Ref<engine::GameObject> _ballTrailVFX_Instance;
    engine::Ref<engine::GameObject> _ballChargedVFX_Instance;
    engine::Ref<engine::GameObject> _ballChargeUpVFX_Instance;
    // The pawn whose event holds our handler, kept so that Init and OnDestroy unsubscribe from
    // that one and not from a newer pawn.
    engine::Ref<PawnHandler> _subscribedPawn;
    // Set after the first pool Init and not reset.
    bool _poolPrepared = false;
};

} // namespace virel
