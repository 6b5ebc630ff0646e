/*
 * Supplies the damage, effects and sounds of a harder throw through the override interfaces, while
 * the pawn's ball-holding event drives the charge effects and hold sounds. Init builds the effect
 * instances and subscribes, and OnDestroy undoes the subscription and releases the held-ball
 * effects. The first hit gets the override damage, impact pool and hit sound; later hits keep the
 * base damage and report no special effect or sound. Init may run again, so it first drops what
 * the previous run left on its pawn.
 */
#include "game/AbilityComponents/PowerShotAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PowerShotAbility);

void PowerShotAbility::Serialize(engine::Archive& archive) {
    PassiveAbilityComponent::Serialize(archive);
    archive.Field("_damageOverride", _damageOverride);
    archive.Field("_APCost", _APCost);
    _powerShotImpact_pool.Serialize(archive, "_powerShotImpact_pool");
    archive.Field("_ballTrailVFX_Template", _ballTrailVFX_Template);
    archive.Field("_ballChargeUpVFX_Template", _ballChargeUpVFX_Template);
    archive.Field("_ballChargedVFX_Template", _ballChargedVFX_Template);
    archive.Field("_hitSFX", _hitSFX);
    archive.Field("_ballHoldSFX", _ballHoldSFX);
    archive.Field("_ballHoldEndedSFX", _ballHoldEndedSFX);
    archive.Field("_ballThrowSFX", _ballThrowSFX);
    archive.Field("_ballCriticalThrowSFX", _ballCriticalThrowSFX);
}

void PowerShotAbility::Init(PawnHandler* pawnHandler) {
    // Without this, a second Init would leave the ability subscribed to the old pawn, or twice to
    // the same one.
    if (PawnHandler* previous = _subscribedPawn.get()) {
        previous->OnBallHoldingChanged.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
    ReleaseInstances();
    PassiveAbilityComponent::Init(pawnHandler);
    if (pawnHandler == nullptr) {
        return;
    }
    // The trail lives under this ability, so a second Init keeps the first one.
    if (!_ballTrailVFX_Instance) {
        _ballTrailVFX_Instance = BuffEffects::MakeChildEffect(_ballTrailVFX_Template, transform(), false);
    }
    // A pawn without a ball holder gets neither effect, which is why the users of these refs test
    // for null. The charged effect takes its start state from whether the pawn already holds the
    // ball, since the subscription below reports only later changes.
    if (CharacterBallHandler* holder = pawnHandler->GetCharacterBallHandler()) {
        _ballChargeUpVFX_Instance = BuffEffects::MakeChildEffect(_ballChargeUpVFX_Template, holder->transform(), false);
        _ballChargedVFX_Instance = BuffEffects::MakeChildEffect(_ballChargedVFX_Template, holder->transform(),
                                                                pawnHandler->IsHoldingBall());
    }
    // The flag survives a repeated Init, so the pool is initialised once per ability, not once per
    // pawn.
    if (!_poolPrepared) {
        _powerShotImpact_pool.Init();
        _poolPrepared = true;
    }
    pawnHandler->OnBallHoldingChanged.Add(this, [this](bool holding) { OnBallHoldingChanged(holding); });
    _subscribedPawn = pawnHandler;
}

// The handler captures this, so it must leave the pawn's event before the ability is gone.
void PowerShotAbility::OnDestroy() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnBallHoldingChanged.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
    ReleaseInstances();
}

void PowerShotAbility::ReleaseInstances() {
    // The held-ball effects live under the pawn's skin, not under this ability: they would outlive it.
    for (engine::Ref<engine::GameObject>* instance : {&_ballChargeUpVFX_Instance, &_ballChargedVFX_Instance}) {
        if (engine::GameObject* object = instance->get()) {
            engine::Object::Destroy(object);
        }
        *instance = nullptr;
    }
}

void PowerShotAbility::OnBallHoldingChanged(bool isHoldingBall) {
    if (engine::GameObject* chargeUp = _ballChargeUpVFX_Instance.get()) {
        chargeUp->SetActive(isHoldingBall);
    }
    if (isHoldingBall) {
        _ballHoldSFX.Post(gameObject());
        return;
    }
    _ballHoldEndedSFX.Post(gameObject());
    if (engine::GameObject* charged = _ballChargedVFX_Instance.get()) {
        charged->SetActive(false);
    }
}

// The override replaces the base damage instead of adding to it: with the default of 2, a base of
// 1 gives 2 on the first hit and 1 on later ones, and a base of 3 gives 2, then 3.
int PowerShotAbility::GetShotDamage(int baseDamage, bool isFirstHit) { return isFirstHit ? _damageOverride : baseDamage; }

// True is returned even when there is no trail instance, so the caller has to test the pointer.
bool PowerShotAbility::TryGetBallTrailInstance(engine::GameObject*& instance) {
    instance = _ballTrailVFX_Instance.get();
    return true;
}

bool PowerShotAbility::TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _ballThrowSFX;
    return true;
}

bool PowerShotAbility::TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _ballCriticalThrowSFX;
    return true;
}

bool PowerShotAbility::TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) {
    // Without an impact template the standard hit effect plays instead of a logged empty spawn.
    if (isFirstHit && _powerShotImpact_pool.HasTemplate()) {
        pool = &_powerShotImpact_pool;
        return true;
    }
    pool = nullptr;
    return false;
}

// On later hits the output is overwritten with an empty event as well as false being returned.
bool PowerShotAbility::TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) {
    audioEvent = isFirstHit ? _hitSFX : engine::AudioEvent();
    return isFirstHit;
}

} // namespace virel
