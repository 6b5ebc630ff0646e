#include "game/AbilityComponents/DefenderBuff.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DefenderBuff);

void DefenderBuff::Serialize(engine::Archive& archive) {
    archive.Field("_discardAfterOpponentsTurn", _discardAfterOpponentsTurn);
    archive.Field("_ballHeldFXTemplate", _ballHeldFXTemplate);
    archive.Field("_deflectionFXTemplate", _deflectionFXTemplate);
    archive.Field("_deflectSFX", _deflectSFX);
    archive.Field("_activateSFX", _activateSFX);
    archive.Field("_deactivateSFX", _deactivateSFX);
}

void DefenderBuff::Init(PawnHandler* pawnHandler) {
    BaseBuffComponent::Init(pawnHandler);
    if (pawnHandler == nullptr) {
        return;
    }
    pawnHandler->OnResetForNewTurn.Add(this, [this] { OnTurnReset(); });
    _subscribedPawn = pawnHandler;
    _deflectParticleSystem = BuffEffects::MakeChildEffect(_deflectionFXTemplate, transform(), false);
    _deflectPrimedFXInstance = BuffEffects::MakeChildEffect(_ballHeldFXTemplate, transform(), true);
    BuffEffects::PostOnPawn(_activateSFX, pawnHandler);
}

void DefenderBuff::OnDestroy() { Unsubscribe(); }

void DefenderBuff::Unsubscribe() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnResetForNewTurn.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
}

bool DefenderBuff::TryDeflect() {
    PawnHandler* pawn = Pawn();
    if (engine::GameObject* particles = _deflectParticleSystem.get()) {
        particles->SetActive(true);
    }
    BuffEffects::PostOnPawn(_deflectSFX, pawn);
    _onDeflected.Invoke();
    AbilityEvents::NotifyBallDeflected(pawn);
    _spent = true;
    if (engine::GameObject* primed = _deflectPrimedFXInstance.get()) {
        primed->SetActive(false);
    }
    ConsumeShield();
    return true;
}

void DefenderBuff::ConsumeShield() {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr) {
        return;
    }
    pawn->RemoveBuff<virel::DefenderBuff>();
    BuffEffects::PostOnPawn(_deactivateSFX, pawn);
}

void DefenderBuff::OnTurnReset() {
    if (_discardAfterOpponentsTurn || _spent) {
        ConsumeShield();
    }
}

void DefenderBuff::RemoveByUndo() {
    if (PawnHandler* pawn = Pawn()) {
        pawn->RemoveBuff<virel::DefenderBuff>();
    }
}

} // namespace virel
