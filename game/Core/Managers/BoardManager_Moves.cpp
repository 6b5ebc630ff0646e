// The routines that put a pawn on another tile: the standard walk, the moves
// whose motion an ability supplies, the swap of two pawns and the
// re-registration of a pawn on its new tile.
#include "game/Core/Managers/BoardManager.h"

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/ITeleport.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

namespace {

void PlaceOnTile(PawnHandler& pawn, TilePos tile) {
    pawn.transform()->SetPosition(glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)));
}

} // namespace

engine::Routine BoardManager::MovePawnToTile(PawnHandler* pawn, TilePos targetMapPos, bool isBonusMove) {
    engine::Ref<PawnHandler> mover(pawn);
    if (!mover) {
        co_return;
    }
    TilePos target = targetMapPos;
    if (!OnBoard(target) || GetBoardMovableStateForTile(target) != BoardMovableState::Movable) {
        VirelLog::Error("MovePawnToTile was for a non movable tile : " + ToText(target));
        co_return;
    }
    PushNewUndoSnapShot();
    ITeleport* teleportComponent = nullptr;
    const bool teleport = mover->TryGetAbilityComponent(teleportComponent);

    SetMovementOnBoardInProgress(mover.get());
    OnPawnMoveStarted(mover.get());
    if (teleport) {
        mover->SetAP(mover->AP() - 1);
        PlaceOnTile(*mover, target);
        engine::Routine assign = AssignPawnToMapPos(mover.get(), target);
        co_await std::move(assign);
    } else {
        std::optional<std::vector<TilePos>> path = GetPathFromPawnToTile(mover.get(), target);
        if (!path) {
            VirelLog::Error("Null path to target position " + ToText(target));
            StopMovementOnBoardInProgress();
            co_return;
        }
        mover->SetAP(mover->AP() - 1);
        std::function<void(TilePos)> interrupted = [&target](TilePos stoppedOn) { target = stoppedOn; };
        engine::Routine walk = mover->MoveAlongPath(std::move(*path), std::move(interrupted));
        co_await std::move(walk);
        if (!mover) {
            StopMovementOnBoardInProgress();
            co_return;
        }
        engine::Routine assign = AssignPawnToMapPos(mover.get(), target);
        co_await std::move(assign);
    }
    if (mover && mover->IsAnimatingBallPickup) {
        while (mover && mover->IsAnimatingBallPickup) {
            co_await engine::NextFrame{};
        }
        co_await engine::WaitForSeconds{0.5f};
    }
    if (mover) {
        OnPawnMoved(mover.get(), teleport);
    }
    StopMovementOnBoardInProgress();
    if (isBonusMove && mover) {
        AbilityEvents::NotifyBonusMoveUsed(mover.get());
    }
}

engine::Routine BoardManager::CustomMovePawnToTile(PawnHandler* pawn, PawnHandler* instantiater, TilePos targetMapPos,
                                                   MoveTween tweenRoutine, CustomUndoRule undoRule,
                                                   std::function<void()> callback) {
    engine::Ref<PawnHandler> mover(pawn);
    if (undoRule == CustomUndoRule::DisallowUndo) {
        ClearSnapshots();
    } else if (undoRule == CustomUndoRule::AllowUndo) {
        PushNewUndoSnapShot();
    }
    SetMovementOnBoardInProgress(instantiater);
    if (tweenRoutine && mover) {
        engine::Routine tween = tweenRoutine(targetMapPos, mover.get());
        co_await std::move(tween);
    }
    if (mover) {
        engine::Routine assign = AssignPawnToMapPos(mover.get(), targetMapPos);
        co_await std::move(assign);
    }
    if (mover) {
        OnPawnMoved(mover.get(), true);
    }
    StopMovementOnBoardInProgress();
    if (callback) {
        callback();
    }
}

engine::Routine BoardManager::CustomMoveSwapPawnTiles(PawnHandler* pawnA, PawnHandler* pawnB, SwapTween tweenRoutine,
                                                      CustomUndoRule undoRule, std::function<void()> callback) {
    engine::Ref<PawnHandler> a(pawnA);
    engine::Ref<PawnHandler> b(pawnB);
    if (undoRule == CustomUndoRule::DisallowUndo) {
        ClearSnapshots();
    } else if (undoRule == CustomUndoRule::AllowUndo) {
        PushNewUndoSnapShot();
    }
    SetMovementOnBoardInProgress(a.get());
    if (tweenRoutine && a && b) {
        engine::Routine tween = tweenRoutine(b->MapPos(), a.get(), a->MapPos(), b.get());
        co_await std::move(tween);
    }
    if (a && b) {
        const TilePos tileA = a->MapPos();
        const TilePos tileB = b->MapPos();
        RemoveItemFromTile(tileA, a.get());
        RemoveItemFromTile(tileB, b.get());
        Pathfinding::Data.UnregisterPawn(a->PawnTeam, tileA);
        Pathfinding::Data.UnregisterPawn(b->PawnTeam, tileB);
        a->SetMapPos(tileB);
        b->SetMapPos(tileA);
        if (OnBoard(tileB)) {
            _dynamicItemMatrix[tileB.x][tileB.y].emplace_back(a.get());
            SetTileState(tileB, BoardMovableState::DynamicBlocked);
        }
        if (OnBoard(tileA)) {
            _dynamicItemMatrix[tileA.x][tileA.y].emplace_back(b.get());
            SetTileState(tileA, BoardMovableState::DynamicBlocked);
        }
        Pathfinding::Data.RegisterPawn(a->PawnTeam, tileB);
        Pathfinding::Data.RegisterPawn(b->PawnTeam, tileA);
        NotifyBoardChanged();
        engine::Routine checkA = CheckIfPawnCanPickUpBall(a.get(), false);
        co_await std::move(checkA);
        engine::Routine checkB = CheckIfPawnCanPickUpBall(b.get(), false);
        co_await std::move(checkB);
    }
    if (a) {
        OnPawnMoved(a.get(), true);
    }
    if (b) {
        OnPawnMoved(b.get(), true);
    }
    StopMovementOnBoardInProgress();
    if (callback) {
        callback();
    }
}

engine::Routine BoardManager::AssignPawnToMapPos(PawnHandler* pawn, TilePos tile) {
    engine::Ref<PawnHandler> mover(pawn);
    if (!mover) {
        co_return;
    }
    if (!OnBoard(tile)) {
        VirelLog::Error("AssignPawnToMapPos: " + ToText(tile) + " is not a board tile");
        co_return;
    }
    const TilePos from = mover->MapPos();
    if (OnBoard(from)) {
        SetTileState(from, BoardMovableState::Movable);
        RemoveItemFromTile(from, mover.get());
        Pathfinding::Data.UnregisterPawn(mover->PawnTeam, from);
    }
    mover->SetMapPos(tile);
    RegisterPawn(mover.get(), false);
    engine::Routine check = CheckIfPawnCanPickUpBall(mover.get(), false);
    co_await std::move(check);
}

void BoardManager::SpawnBallMidMatch(TilePos tile) { StartCoroutine(SpawnBallMidMatchRoutine(tile)); }

engine::Routine BoardManager::SpawnBallMidMatchRoutine(TilePos tile) {
    if (!OnBoard(tile)) {
        VirelLog::Error("SpawnBallMidMatch: " + ToText(tile) + " is not a board tile");
        co_return;
    }
    InitStaticBall(tile);
    engine::Ref<PawnHandler> standing(GetPawnOnMapPos(tile));
    if (standing) {
        engine::Routine check = CheckIfPawnCanPickUpBall(standing.get(), false);
        co_await std::move(check);
    }
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->TakeMatchSnapshot();
    }
}

} // namespace virel
