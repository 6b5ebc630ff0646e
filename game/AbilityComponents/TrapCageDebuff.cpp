/*
 * Keeps a pawn locked and its tile blocked for as long as the lock lasts. Init locks the pawn,
 * shows the pooled cage, blocks the tile and then listens for the lock changing or the pawn
 * leaving play. Either signal leads to CleanUp, which does its work once, frees the tile and takes
 * the buff off. The cage object is not touched there, as it follows the pawn through its own
 * listeners.
 */
#include "game/AbilityComponents/TrapCageDebuff.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/AbilityComponents/TrapCageObject.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TrapCageDebuff);

void TrapCageDebuff::Serialize(engine::Archive& archive) {
    archive.Field("_trapCageObjectTemplate", _trapCageObjectTemplate);
    archive.Field("_trapExpiredSFX", _trapExpiredSFX);
}

void TrapCageDebuff::Init(PawnHandler* targetPawn) {
    BaseBuffComponent::Init(targetPawn);
    if (targetPawn == nullptr) {
        return;
    }
    // Locked before listening, so the lock itself does not end the cage.
    targetPawn->SetTurnsBeforeUnlock(1);
    // The cage comes from its pool and goes back there by itself when the lock ends.
    if (!_trapCageObjectTemplate.empty() && TrapCageObject::Init(_trapCageObjectTemplate)) {
        TrapCageObject* cage = TrapCageObject::Show(targetPawn);
        _cage = cage != nullptr ? cage->gameObject() : nullptr;
    }
    if (kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->RegisterObstacle(targetPawn->MapPos());
    }
    // The lock state is not checked: the pawn is already locked by now, so a change is taken as
    // the end of the lock.
    targetPawn->OnLockedStateChanged.Add(this, [this] { CleanUp(); });
    _subscribedPawn = targetPawn;
    if (kestrel::Service<TeamManager>::IsValid()) {
        TeamManager* teams = kestrel::Service<TeamManager>::Instance();
        teams->OnPawnEliminated.Add(this, [this](PawnHandler* pawn) { OnPawnLeftPlay(pawn); });
        teams->OnPawnSilentlyRemoved.Add(this, [this](PawnHandler* pawn) { OnPawnLeftPlay(pawn); });
        _subscribedTeams = teams;
    }
}

void TrapCageDebuff::OnDestroy() { Unsubscribe(); }

// Can be called repeatedly: CleanUp and OnDestroy both come here, and the cleared references leave
// the second call nothing to do. The listeners capture this, so they must go before the component
// does.
void TrapCageDebuff::Unsubscribe() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnLockedStateChanged.RemoveAll(this);
    }
    if (TeamManager* teams = _subscribedTeams.get()) {
        teams->OnPawnEliminated.RemoveAll(this);
        teams->OnPawnSilentlyRemoved.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
    _subscribedTeams = nullptr;
}

void TrapCageDebuff::OnPawnLeftPlay(PawnHandler* pawn) {
    if (pawn != nullptr && pawn == Pawn()) {
        CleanUp();
    }
}

void TrapCageDebuff::CleanUp() {
    if (_cleanedUp) {
        return;
    }
    // Set first, so a further signal raised by the steps below cannot run the cleanup twice.
    _cleanedUp = true;
    Unsubscribe();
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr) {
        return;
    }
    if (kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->DeRegisterObstacle(pawn->MapPos(), true);
    }
    BuffEffects::PostOnPawn(_trapExpiredSFX, pawn);
    // Comes last because it removes this very buff; no member is used afterwards.
    pawn->RemoveBuff<virel::TrapCageDebuff>();
}

// Only ends the lock; the lock-changed listener added in Init then runs CleanUp.
void TrapCageDebuff::RemoveByUndo() {
    if (PawnHandler* pawn = Pawn()) {
        pawn->SetTurnsBeforeUnlock(0);
    }
}

void TrapCageDebuff::RefreshAfterUndo() {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || !kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    // A pawn the restore did not move keeps its blocked tile; registering it again is no fault.
    if (board->GetBoardMovableStateForTile(pawn->MapPos()) != BoardMovableState::StaticBlocked) {
        board->RegisterObstacle(pawn->MapPos());
    }
}

} // namespace virel
