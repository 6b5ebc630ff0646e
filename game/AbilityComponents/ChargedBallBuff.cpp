/*
 * Keeps a charge on a pawn's ball from the moment the buff is added until the ball hits, is passed
 * on, is lost or finishes its throw. Init shows the ball effect and subscribes to the pawn; a
 * throw adds a subscription to the board to learn when the flight is over. Every ending goes
 * through Deactivate, which tells listeners, undoes the effect and removes the buff.
 */
#include "game/AbilityComponents/ChargedBallBuff.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChargedBallBuff);

void ChargedBallBuff::Serialize(engine::Archive& archive) {
    archive.Field("_extraDamage", _extraDamage);
    archive.Field("_characterBallVfx", _characterBallVfx);
    archive.Field("_ballTrailVFX_Template", _ballTrailVFX_Template);
    archive.Field("_hitSFX", _hitSFX);
    archive.Field("_ballHoldSFX", _ballHoldSFX);
    archive.Field("_ballHoldEndedSFX", _ballHoldEndedSFX);
    archive.Field("_ballThrowSFX", _ballThrowSFX);
    archive.Field("_ballCriticalThrowSFX", _ballCriticalThrowSFX);
}

void ChargedBallBuff::Init(PawnHandler* pawnHandler) {
    BaseBuffComponent::Init(pawnHandler);
    if (pawnHandler == nullptr) {
        return;
    }
    CharacterBallHandler* held = pawnHandler->GetCharacterBallHandler();
    if (held != nullptr && !_characterBallVfx.empty()) {
        held->PushCustomVFX(_characterBallVfx);
    }
    BuffEffects::PostOnPawn(_ballHoldSFX, pawnHandler);
    pawnHandler->OnBallThrown.Add(this, [this] { OnPawnThrewBall(); });
    pawnHandler->OnBallHoldingChanged.Add(this, [this](bool holding) { OnHoldingChanged(holding); });
    _subscribedPawn = pawnHandler;
    // Kept hidden at first and handed out through TryGetBallTrailInstance when the ball is thrown.
    _ballTrailVFX_Instance = BuffEffects::MakeChildEffect(_ballTrailVFX_Template, transform(), false);
}

void ChargedBallBuff::OnDestroy() {
    // The ball keeps a flown trail under itself; the trail goes with its charge.
    if (_ballTrailVFX_Instance) {
        engine::Object::Destroy(_ballTrailVFX_Instance.get());
    }
    UnsubscribeBoard();
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnBallThrown.RemoveAll(this);
        pawn->OnBallHoldingChanged.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
}

void ChargedBallBuff::UnsubscribeBoard() {
    if (BoardManager* board = _subscribedBoard.get()) {
        board->OnPawnThrowBallComplete.RemoveAll(this);
    }
    _subscribedBoard = nullptr;
}

// The board is watched only from the throw onward. The first test prevents a second handler when
// an earlier subscription is still held.
void ChargedBallBuff::OnPawnThrewBall() {
    if (_subscribedBoard || !kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    board->OnPawnThrowBallComplete.Add(this, [this](PawnHandler* thrower) { OnThrowComplete(thrower); });
    _subscribedBoard = board;
}

// The board reports throws by any pawn, so only the one made by this buff's own pawn ends the
// charge.
void ChargedBallBuff::OnThrowComplete(PawnHandler* thrower) {
    if (thrower != nullptr && thrower == Pawn()) {
        Deactivate();
    }
}

// Later hits of the same flight are ignored, since the first one has already spent the charge.
void ChargedBallBuff::OnHitApplied(bool isFirstHit, PawnHandler* target) {
    if (!isFirstHit) {
        return;
    }
    if (target != nullptr) {
        _hitSFX.Post(target->gameObject());
    }
    Deactivate();
}

// Moves the charge to the pawn that caught the ball. If the thrower caught it itself, the board
// subscription is dropped, as otherwise the end of this throw would reach OnThrowComplete and end
// the charge that should stay.
void ChargedBallBuff::ApplyBallPassSecondaryEffect(PawnHandler* receiver) {
    if (receiver == nullptr) {
        return;
    }
    if (receiver == Pawn()) {
        // Caught its own ball: the charge stays for the next throw.
        UnsubscribeBoard();
        return;
    }
    // Copied before this one ends: an ending buff is no longer copied with its object.
    receiver->AddBuff(static_cast<BaseBuffComponent*>(this));
    Deactivate();
}

void ChargedBallBuff::OnHoldingChanged(bool holding) {
    PawnHandler* pawn = Pawn();
    // A throw also empties the hands, so the change counts as a lost ball only when the pawn is
    // not throwing; otherwise the charge would end before the ball landed.
    if (!holding && pawn != nullptr && !pawn->IsThrowing) {
        Deactivate();
    }
}

// Answers true even when no trail template is set, in which case the instance is null.
bool ChargedBallBuff::TryGetBallTrailInstance(engine::GameObject*& instance) {
    instance = _ballTrailVFX_Instance.get();
    return true;
}

bool ChargedBallBuff::TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _ballThrowSFX;
    return true;
}

bool ChargedBallBuff::TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _ballCriticalThrowSFX;
    return true;
}

void ChargedBallBuff::Deactivate() {
    // Several endings can arrive in one flight; the charge ends once.
    if (_deactivated) {
        return;
    }
    // Set before the listeners run and the buff is removed, so an ending triggered from within
    // either returns at once.
    _deactivated = true;
    OnDeactivate.Invoke();
    PawnHandler* pawn = Pawn();
    if (pawn != nullptr) {
        CharacterBallHandler* held = pawn->GetCharacterBallHandler();
        // Pops under the same condition as the push in Init, keeping the two balanced.
        if (held != nullptr && !_characterBallVfx.empty()) {
            held->PopCustomVFX(_characterBallVfx);
        }
        BuffEffects::PostOnPawn(_ballHoldEndedSFX, pawn);
        pawn->RemoveBuff<ChargedBallBuff>();
    }
    UnsubscribeBoard();
}

} // namespace virel
