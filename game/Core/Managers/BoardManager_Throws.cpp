// Everything that moves or uses the one physical ball and every direct hit on
// a pawn: predictions, the thrown shot, the damage of a ball hit, catches,
// direct damage, melee, steals and the scripted ball moves.
#include "game/Core/Managers/BoardManager.h"

#include "engine/core/Transform.h"
#include "game/Core/Abilities/IBallHitReceivedHandler.h"
#include "game/Core/Abilities/IBallPassSecondaryEffect.h"
#include "game/Core/Abilities/IBallShotSecondaryEffect.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IHitAppliedCallback.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

bool CanHoldBall(PawnHandler* pawn) {
    ICannotHoldBall* cannot = nullptr;
    return !pawn->TryGetAbilityComponent(cannot);
}

// What a refused prediction hands out: nothing to draw.
const BallThrowResult& EmptyThrowResult() {
    static const BallThrowResult empty;
    return empty;
}

} // namespace

// ---- Waits -----------------------------------------------------------------------------------------

BoardManager::WaitForBallToStop::WaitForBallToStop(DynamicBallHandler* ball) : _ball(ball) {}

bool BoardManager::WaitForBallToStop::KeepWaiting() { return _ball && _ball->BallIsInTheAir(); }

// ---- Predictions -----------------------------------------------------------------------------------

const BallThrowResult& BoardManager::CalculateThrow(const ThrowAimData& aim) {
    DynamicBallHandler* ball = _dynamicBallInstance.get();
    if (ball == nullptr) {
        VirelLog::Error("CalculateThrow: the board has no dynamic ball yet; nothing is predicted");
        return EmptyThrowResult();
    }
    const BallThrowResult& result = ball->CalculateBallPath(aim);
    OnPredictedThrowHitType(result.FirstPawnHitType());
    return result;
}

// ---- Hits and catches ------------------------------------------------------------------------------

void BoardManager::ShotHitEnemyPawn(PawnHandler* thrower, PawnHandler* target, glm::vec3 velocity, bool isFirstHit) {
    if (target == nullptr) {
        return;
    }
    int damage = 1;
    if (thrower != nullptr) {
        IShotDamageOverride* damageOverride = nullptr;
        if (thrower->TryGetAbilityComponent(damageOverride)) {
            damage = damageOverride->GetShotDamage(1, isFirstHit);
        }
        IChargedBall* charged = nullptr;
        if (thrower->TryGetAbilityComponent(charged)) {
            damage += charged->GetExtraDamage();
        }
    }
    ApplyDamageToPawn(target, damage);
    if (thrower != nullptr) {
        IHitAppliedCallback* applied = nullptr;
        if (thrower->TryGetAbilityComponent(applied)) {
            applied->OnHitApplied(isFirstHit, target);
        }
        IBallShotSecondaryEffect* secondary = nullptr;
        if (thrower->TryGetAbilityComponent(secondary)) {
            secondary->ApplyBallShotSecondaryEffect(thrower, target, velocity, isFirstHit);
        }
    }
    IBallHitReceivedHandler* received = nullptr;
    if (target->TryGetAbilityComponent(received)) {
        received->OnBallHitReceived(thrower);
    }
    OnPawnDamagedByBall(target, damage);
}

void BoardManager::ApplyDamageToPawn(PawnHandler* target, int damage) {
    if (target == nullptr) {
        return;
    }
    target->SetHP(target->HP() - damage);
    OnPawnDamaged(target, damage);
}

bool BoardManager::TryDynamicBallCatchByAlly(PawnHandler* thrower, PawnHandler* target) {
    if (target == nullptr || target->IsHoldingBall() || !CanHoldBall(target)) {
        return false;
    }
    if (_dynamicBallInstance) {
        _dynamicBallInstance->gameObject()->SetActive(false);
    }
    target->SetIsHoldingBall(true);
    if (target != thrower) {
        OnPawnRecievedPass(thrower, target);
    }
    if (thrower != nullptr) {
        IBallPassSecondaryEffect* secondary = nullptr;
        if (thrower->TryGetAbilityComponent(secondary)) {
            secondary->ApplyBallPassSecondaryEffect(target);
        }
    }
    return true;
}

// ---- Scripted ball moves ---------------------------------------------------------------------------

engine::Routine BoardManager::CustomMoveBall(PawnHandler* fromPawn, PawnHandler* toPawn, PawnHandler* instantiater,
                                             BallTween tweenRoutine, bool clearUndoSnapshots,
                                             std::function<void()> callback) {
    engine::Ref<PawnHandler> from(fromPawn);
    engine::Ref<PawnHandler> to(toPawn);
    (void)clearUndoSnapshots;
    SetMovementOnBoardInProgress(instantiater);
    if (from) {
        from->SetIsHoldingBall(false);
    }
    engine::Ref<DynamicBallHandler> ball(_dynamicBallInstance.get());
    if (ball) {
        ball->StartKinematicMovement();
        if (tweenRoutine) {
            engine::Routine tween = tweenRoutine(ball->transform());
            co_await std::move(tween);
        }
        if (ball) {
            ball->CompleteKinematicMovement();
        }
    }
    if (to) {
        to->SetIsHoldingBall(true);
    }
    if (from) {
        engine::Routine pickUp = CheckIfPawnCanPickUpBall(from.get(), false);
        co_await std::move(pickUp);
    }
    StopMovementOnBoardInProgress();
    if (callback) {
        callback();
    }
}

engine::Routine BoardManager::CustomMoveBall(TilePos fromTile, PawnHandler* toPawn, PawnHandler* instantiater,
                                             BallTween tweenRoutine) {
    engine::Ref<PawnHandler> to(toPawn);
    // Checked before anything changes: a move from an empty tile would hand out a ball that does not exist.
    StaticBallHandler* resting = OnBoard(fromTile) ? GetBallOnMapPos(fromTile) : nullptr;
    if (resting == nullptr) {
        VirelLog::Error("CustomMoveBall was called on a tile with no ball : " + ToText(fromTile));
        co_return;
    }
    SetMovementOnBoardInProgress(instantiater);
    RemoveStaticBallFromBoard(resting);
    engine::Ref<DynamicBallHandler> ball(_dynamicBallInstance.get());
    if (ball) {
        ball->transform()->SetPosition(GetWorldPosFromMapPos(fromTile));
        ball->StartKinematicMovement();
        if (tweenRoutine) {
            engine::Routine tween = tweenRoutine(ball->transform());
            co_await std::move(tween);
        }
        if (ball) {
            ball->CompleteKinematicMovement();
        }
    }
    if (to) {
        to->SetIsHoldingBall(true);
    }
    StopMovementOnBoardInProgress();
}

engine::Routine BoardManager::CustomMoveDynamicBall(PawnHandler* instantiater, DynamicBallTween tweenRoutine,
                                                    std::function<void()> onFinished) {
    SetMovementOnBoardInProgress(instantiater);
    engine::Ref<DynamicBallHandler> ball(_dynamicBallInstance.get());
    if (tweenRoutine) {
        engine::Routine tween = tweenRoutine(ball.get());
        co_await std::move(tween);
    }
    StopMovementOnBoardInProgress();
    if (onFinished) {
        onFinished();
    }
}

engine::Coroutine BoardManager::RunCustomMoveDynamicBallRoutine(PawnHandler* instantiater,
                                                                DynamicBallTween tweenRoutine,
                                                                std::function<void()> onFinished) {
    return StartCoroutine(CustomMoveDynamicBall(instantiater, std::move(tweenRoutine), std::move(onFinished)));
}

engine::Routine BoardManager::TeleportStaticBallToTile(TilePos fromTile, TilePos toTile, PawnHandler* instantiater,
                                                       TeleportTween tweenRoutine, bool clearSnapShots) {
    (void)clearSnapShots;
    SetMovementOnBoardInProgress(instantiater);
    StaticBallHandler* resting = OnBoard(fromTile) ? GetBallOnMapPos(fromTile) : nullptr;
    if (resting == nullptr) {
        VirelLog::Error("TeleportStaticBallToTile was called on a tile with no ball : " + ToText(fromTile));
        StopMovementOnBoardInProgress();
        co_return;
    }
    RemoveStaticBallFromBoard(resting);
    engine::Ref<DynamicBallHandler> ball(_dynamicBallInstance.get());
    if (tweenRoutine && ball) {
        const WorldPos from = GetWorldPosFromMapPos(fromTile);
        const WorldPos to = GetWorldPosFromMapPos(toTile);
        ball->transform()->SetPosition(from);
        ball->StartKinematicMovement();
        engine::Routine tween = tweenRoutine(ball->transform(), from, to);
        co_await std::move(tween);
        if (ball) {
            ball->CompleteKinematicMovement();
        }
    }
    PawnHandler* receiver = OnBoard(toTile) ? GetPawnOnMapPos(toTile) : nullptr;
    if (receiver != nullptr && !receiver->IsHoldingBall() && CanHoldBall(receiver)) {
        receiver->SetIsHoldingBall(true);
    } else if (OnBoard(toTile)) {
        PutStaticBallToBoard(toTile);
    } else {
        VirelLog::Error("TeleportStaticBallToTile: " + ToText(toTile) + " is not a board tile; the ball goes back to " +
                        ToText(fromTile));
        PutStaticBallToBoard(fromTile);
    }
    StopMovementOnBoardInProgress();
}

} // namespace virel
