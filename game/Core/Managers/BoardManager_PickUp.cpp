// The check that lets a pawn take a resting ball lying on its tile.
#include "game/Core/Managers/BoardManager.h"

#include "engine/core/Transform.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"

namespace virel {

engine::Routine BoardManager::CheckIfPawnCanPickUpBall(PawnHandler* pawn, bool instantaneous) {
    engine::Ref<PawnHandler> mover(pawn);
    if (!mover || mover->HP() <= 0) {
        co_return;
    }
    ICannotHoldBall* cannotHold = nullptr;
    if (mover->TryGetAbilityComponent(cannotHold)) {
        if (cannotHold->DisplaceBall()) {
            const std::vector<StaticBallHandler*> balls = GetBallsOnMapPos(mover->MapPos()).ToList();
            for (StaticBallHandler* ball : balls) {
                MoveStaticBall(ball, GetClosestVacantTile(mover->transform()->position()));
            }
        }
        co_return;
    }
    if (mover->IsHoldingBall()) {
        co_return;
    }
    engine::Ref<StaticBallHandler> ball(GetBallOnMapPos(mover->MapPos()));
    if (!ball) {
        co_return;
    }
    if (instantaneous) {
        mover->SetIsHoldingBall(true);
        RemoveStaticBallFromBoard(ball.get());
        co_return;
    }
    // Named first: a temporary holding handles inside a co_await expression is not destroyed reliably by g++ 12.
    std::function<void()> takeOffBoard = [this, ball] {
        if (ball) {
            RemoveStaticBallFromBoard(ball.get());
        }
    };
    engine::Routine pickUp = mover->PickupBall(std::move(takeOffBoard));
    co_await std::move(pickUp);
    if (mover) {
        OnPawnPickedUpBallFromFloor(mover.get());
    }
}

void BoardManager::RunCheckIfPawnCanPickUpBall(PawnHandler* pawn, bool instantaneous) {
    StartCoroutine(CheckIfPawnCanPickUpBall(pawn, instantaneous));
}

} // namespace virel
