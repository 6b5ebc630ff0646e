/*
 * Spends an activation to put a charged-ball buff on the pawn, then follows that buff until it
 * ends. CanActivate checks everything needed beforehand, OnActivated adds the buff and subscribes
 * to its OnDeactivate, and OnBuffDeactivate makes the ability available again.
 */
#include "game/AbilityComponents/ChargeBallAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/AbilityComponents/ChargedBallBuff.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChargeBallAbility);

void ChargeBallAbility::Serialize(engine::Archive& archive) {
    ActivatableAbilityComponent::Serialize(archive);
    archive.Field("_chargedBallBuffTemplate", _chargedBallBuffTemplate);
}

void ChargeBallAbility::OnDestroy() { UnsubscribeBuff(); }

// Clears the reference as well, so it can be called repeatedly and with no buff subscribed.
void ChargeBallAbility::UnsubscribeBuff() {
    if (ChargedBallBuff* buff = _subscribedBuff.get()) {
        buff->OnDeactivate.RemoveAll(this);
    }
    _subscribedBuff = nullptr;
}

bool ChargeBallAbility::CanActivate() {
    if (!ActivatableAbilityComponent::CanActivate()) {
        return false;
    }
    PawnHandler* pawn = Pawn();
    // Serves only to tell the lookup which type to search for; finding one means the ball is
    // already charged.
    ChargedBallBuff* held = nullptr;
    if (!pawn->IsHoldingBall() || pawn->TryGetAbilityComponent(held)) {
        return false;
    }
    // Refused before anything is paid: a missing template would take the points and charge nothing.
    if (_chargedBallBuffTemplate.empty() || !engine::Templates::Exists(_chargedBallBuffTemplate)) {
        VirelLog::Error("ChargeBallAbility on " + gameObject()->name() + " has no charged-ball buff template '" +
                        _chargedBallBuffTemplate + "'; it cannot be used");
        return false;
    }
    return true;
}

void ChargeBallAbility::OnActivated() {
    PawnHandler* pawn = Pawn();
    // The cast rejects a template that exists but whose buff is of another type, a case
    // CanActivate does not catch.
    auto* buff = dynamic_cast<ChargedBallBuff*>(pawn->AddBuff(_chargedBallBuffTemplate));
    if (buff == nullptr) {
        VirelLog::Error("ChargeBallAbility: the template '" + _chargedBallBuffTemplate +
                        "' gave no charged-ball buff");
        // No buff means no OnDeactivate would ever arrive, so the flag is cleared here or the
        // ability would stay active.
        SetIsActivated(false);
        return;
    }
    UnsubscribeBuff();
    buff->OnDeactivate.Add(this, [this] { OnBuffDeactivate(); });
    _subscribedBuff = buff;
    AbilityEvents::NotifyChargeBall(pawn);
}

// Called from ChargedBallBuff::Deactivate, whichever way the charge ended: a hit, a finished
// throw, a pass or a lost ball.
void ChargeBallAbility::OnBuffDeactivate() {
    UnsubscribeBuff();
    SetIsActivated(false);
    if (engine::GameObject* effect = _activatedVfxInstance.get()) {
        effect->SetActive(false);
    }
}

std::optional<std::string> ChargeBallAbility::GetHintString() {
    PawnHandler* pawn = Pawn();
    if (pawn != nullptr && pawn->IsHoldingBall()) {
        return ActivatableAbilityComponent::GetHintString();
    }
    return AbilitiesTableText(NO_BALL_HINT);
}

} // namespace virel
