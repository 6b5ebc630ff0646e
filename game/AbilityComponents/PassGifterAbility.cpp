#include "game/AbilityComponents/PassGifterAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/HelperClasses/ParticleSystemDeactivator.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PassGifterAbility);

void PassGifterAbility::Serialize(engine::Archive& archive) {
    PassiveAbilityComponent::Serialize(archive);
    archive.Field("_buffTemplate", _buffTemplate);
    archive.Field("_apToGift", _apToGift);
    archive.Field("_ballHoldSFX", _ballHoldSFX);
    archive.Field("_ballHoldEndedSFX", _ballHoldEndedSFX);
    archive.Field("_ballThrowSFX", _ballThrowSFX);
    archive.Field("_ballCriticalThrowSFX", _ballCriticalThrowSFX);
    archive.Field("_ballCaughtSFX", _ballCaughtSFX);
    archive.Field("_passReceivedVFX_Template", _passReceivedVFX_Template);
    archive.Field("_ballHeldVFX_Template", _ballHeldVFX_Template);
    archive.Field("_ballTrailVFX_Template", _ballTrailVFX_Template);
}

void PassGifterAbility::Init(PawnHandler* pawnHandler) {
    PassiveAbilityComponent::Init(pawnHandler);
    Unsubscribe();
    if (pawnHandler == nullptr) {
        return;
    }
    if (!_passReceivedVFX_Instance) {
        _passReceivedVFX_Instance = BuffEffects::MakeChildEffect(_passReceivedVFX_Template, transform(), false);
        if (engine::GameObject* received = _passReceivedVFX_Instance.get()) {
            if (received->GetComponent<ParticleSystemDeactivator>() == nullptr) {
                received->AddComponent<ParticleSystemDeactivator>();
            }
        }
    }
    _wasHoldingBall = pawnHandler->IsHoldingBall();
    if (!_ballHeldVFX_Instance) {
        CharacterBallHandler* holder = pawnHandler->GetCharacterBallHandler();
        _ballHeldVFX_Instance = BuffEffects::MakeChildEffect(
            _ballHeldVFX_Template, holder != nullptr ? holder->transform() : transform(), _wasHoldingBall);
    } else {
        _ballHeldVFX_Instance->SetActive(_wasHoldingBall);
    }
    if (!_ballTrailVFX_Instance) {
        _ballTrailVFX_Instance = BuffEffects::MakeChildEffect(_ballTrailVFX_Template, transform(), false);
    }
    pawnHandler->OnBallHoldingChanged.Add(this, [this](bool holding) { OnBallHoldingChanged(holding); });
    _subscribedPawn = pawnHandler;
}

void PassGifterAbility::Unsubscribe() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnBallHoldingChanged.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
}

void PassGifterAbility::OnDestroy() { Unsubscribe(); }

void PassGifterAbility::OnBallHoldingChanged(bool isHoldingBall) {
    if (engine::GameObject* held = _ballHeldVFX_Instance.get()) {
        held->SetActive(isHoldingBall);
    }
    if (isHoldingBall == _wasHoldingBall) {
        return;
    }
    _wasHoldingBall = isHoldingBall;
    (isHoldingBall ? _ballHoldSFX : _ballHoldEndedSFX).Post(gameObject());
}

void PassGifterAbility::ApplyBallPassSecondaryEffect(PawnHandler* receiver) {
    PawnHandler* gifter = Pawn();
    if (receiver == nullptr || receiver == gifter) {
        return;
    }
    // Infinite points need no gift, and adding to them would overflow.
    if (_apToGift > 0 && !receiver->HasInfiniteAP()) {
        receiver->SetAP(receiver->AP() + _apToGift);
        AbilityEvents::NotifyAPGifted(gifter, receiver);
    }
    if (!_buffTemplate.empty()) {
        receiver->AddBuff(_buffTemplate);
    }
}

bool PassGifterAbility::TryGetBallTrailInstance(engine::GameObject*& instance) {
    instance = _ballTrailVFX_Instance.get();
    return true;
}

bool PassGifterAbility::TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _ballThrowSFX;
    return true;
}

bool PassGifterAbility::TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _ballCriticalThrowSFX;
    return true;
}

void PassGifterAbility::PlayPassMadeVFX(PawnHandler* receiver) {
    engine::GameObject* received = _passReceivedVFX_Instance.get();
    if (receiver == nullptr || receiver == Pawn() || received == nullptr) {
        return;
    }
    received->transform()->SetPosition(receiver->transform()->position());
    // Off first, so a catch while the last one still plays starts it over.
    received->SetActive(false);
    received->SetActive(true);
}

bool PassGifterAbility::TryGetPassMadeAudioEvent(engine::AudioEvent& audioEvent, PawnHandler* receiver) {
    if (receiver == Pawn()) {
        audioEvent = engine::AudioEvent();
        return false;
    }
    audioEvent = _ballCaughtSFX;
    return true;
}

} // namespace virel
