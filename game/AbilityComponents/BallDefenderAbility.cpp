/*
 * Arms a deflection when the pawn's team ends its turn with the pawn holding a ball, and disarms
 * it when that team's next turn starts or a deflection is used. The turn events set
 * _deflectActive, the pawn's reset clears the count, and TryDeflect spends one deflection. Each of
 * these changes is followed by RefreshReadyEffect, which compares CanDeflect with the visible
 * effect to choose a sound, then updates the effect and tells listeners.
 */
#include "game/AbilityComponents/BallDefenderAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BallDefenderAbility);

void BallDefenderAbility::Serialize(engine::Archive& archive) {
    PassiveAbilityComponent::Serialize(archive);
    archive.Field("_limitDeflections", _limitDeflections);
    archive.Field("_maxDeflectionsPerTurn", _maxDeflectionsPerTurn);
    archive.Field("_ballHeldFXTemplate", _ballHeldFXTemplate);
    archive.Field("_deflectionFXTemplate", _deflectionFXTemplate);
    archive.Field("_deflectSFX", _deflectSFX);
    archive.Field("_activateSFX", _activateSFX);
    archive.Field("_deactivateSFX", _deactivateSFX);
}

void BallDefenderAbility::Init(PawnHandler* pawnHandler) {
    // A composition initialised again must not hear every event twice.
    Unsubscribe();
    PassiveAbilityComponent::Init(pawnHandler);
    if (pawnHandler == nullptr) {
        return;
    }
    pawnHandler->OnResetForNewTurn.Add(this, [this] { OnResetForNewTurn(); });
    _subscribedPawn = pawnHandler;
    if (kestrel::Service<MatchManager>::IsValid()) {
        MatchManager* match = kestrel::Service<MatchManager>::Instance();
        match->OnTeamTurnEnded.Add(this, [this](Team team) { OnTurnEnded(team); });
        match->OnTeamTurnStarted.Add(this, [this](Team team, bool, bool) { OnTurnStarted(team); });
        _subscribedMatch = match;
    }
    // Effects from an earlier Init are kept, so initialising again does not stack copies under
    // this transform.
    if (!_deflectBurst) {
        _deflectBurst = BuffEffects::MakeChildEffect(_deflectionFXTemplate, transform(), false);
        if (engine::GameObject* burst = _deflectBurst.get()) {
            _deflectParticleSystem = burst->GetComponentInChildren<engine::ParticleSystem>(true);
        }
    }
    if (!_deflectPrimedFXInstance) {
        _deflectPrimedFXInstance = BuffEffects::MakeChildEffect(_ballHeldFXTemplate, transform(), false);
    }
}

void BallDefenderAbility::OnDestroy() { Unsubscribe(); }

void BallDefenderAbility::Unsubscribe() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnResetForNewTurn.RemoveAll(this);
    }
    if (MatchManager* match = _subscribedMatch.get()) {
        match->OnTeamTurnEnded.RemoveAll(this);
        match->OnTeamTurnStarted.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
    _subscribedMatch = nullptr;
}

bool BallDefenderAbility::CanDeflect() {
    PawnHandler* pawn = Pawn();
    if (!_deflectActive || pawn == nullptr || pawn->IsLocked()) {
        return false;
    }
    // The limit counts deflections since the pawn's last reset: with a maximum of 1, a count of 0
    // passes and a count of 1 fails. With _limitDeflections off, only the armed flag and the lock
    // matter.
    return !_limitDeflections || _deflectionsThisTurn < _maxDeflectionsPerTurn;
}

bool BallDefenderAbility::TryDeflect() {
    if (!CanDeflect()) {
        return false;
    }
    // Disarming means one arming gives one deflection, even when the limit is higher or switched
    // off. Both values must change before RefreshReadyEffect: the non-zero count keeps the
    // deactivate sound from playing over the deflect sound.
    _deflectActive = false;
    ++_deflectionsThisTurn;
    if (engine::GameObject* burst = _deflectBurst.get()) {
        burst->SetActive(true);
    }
    if (engine::ParticleSystem* particles = _deflectParticleSystem.get()) {
        particles->Play();
    }
    RefreshReadyEffect();
    PawnHandler* pawn = Pawn();
    BuffEffects::PostOnPawn(_deflectSFX, pawn);
    _onDeflected.Invoke();
    AbilityEvents::NotifyBallDeflected(pawn);
    return true;
}

void BallDefenderAbility::OnTurnEnded(Team team) {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || team != pawn->PawnTeam) {
        return;
    }
    // Assigned rather than only set, so ending a turn without a ball also clears an earlier
    // arming.
    _deflectActive = pawn->IsHoldingBall();
    RefreshReadyEffect();
}

void BallDefenderAbility::OnTurnStarted(Team team) {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || team != pawn->PawnTeam) {
        return;
    }
    _deflectActive = false;
    RefreshReadyEffect();
}

void BallDefenderAbility::OnResetForNewTurn() {
    // Clears the count only; whether the pawn is armed is left to the turn events.
    _deflectionsThisTurn = 0;
    RefreshReadyEffect();
}

void BallDefenderAbility::RefreshReadyEffect() {
    const bool available = CanDeflect();
    PawnHandler* pawn = Pawn();
    engine::GameObject* ready = _deflectPrimedFXInstance.get();
    // Read before SetActive below, because the sounds mark a change: activate when hidden becomes
    // available, deactivate when shown becomes unavailable without a deflection having been used.
    const bool shown = ready != nullptr && ready->activeSelf();
    if (available && !shown) {
        BuffEffects::PostOnPawn(_activateSFX, pawn);
    } else if (!available && _deflectionsThisTurn == 0 && shown) {
        BuffEffects::PostOnPawn(_deactivateSFX, pawn);
    }
    if (ready != nullptr) {
        ready->SetActive(available);
    }
    AbilityEvents::NotifyBallDeflectStatusUpdated(pawn, available);
}

} // namespace virel
