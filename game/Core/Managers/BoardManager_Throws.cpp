// Everything that moves or uses the one physical ball and every direct hit on
// a pawn: predictions, the thrown shot, the damage of a ball hit, catches,
// direct damage, melee, steals and the scripted ball moves.
#include "game/Core/Managers/BoardManager.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/IBallHitReceivedHandler.h"
#include "game/Core/Abilities/IBallPassSecondaryEffect.h"
#include "game/Core/Abilities/IBallShotSecondaryEffect.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IDeflectMeleeHit.h"
#include "game/Core/Abilities/IDodgeMeleeHit.h"
#include "game/Core/Abilities/IHitAppliedCallback.h"
#include "game/Core/Abilities/IMeleeAttack.h"
#include "game/Core/Abilities/IPreThrowHandler.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/Abilities/IThrowAPOverride.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

namespace {

// Keeps waiting while knocked-out pawns are still being cleaned up.
class WaitForDeadPawnCleanUp final : public engine::CustomYieldInstruction {
public:
    bool KeepWaiting() override {
        return kestrel::Service<TeamManager>::IsValid() &&
               kestrel::Service<TeamManager>::Instance()->AreDeadPawnsPendingCleanUp();
    }
};

std::string NameOf(const PawnHandler* pawn) {
    return pawn != nullptr && pawn->gameObject() != nullptr ? pawn->gameObject()->name() : "Null";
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
        // Copies first: a one-hit charge may remove itself while it is read.
        for (IChargedBall* charged : thrower->GetAbilityComponentsOfType<IChargedBall>().ToList()) {
            damage += charged->GetExtraDamage();
        }
    }
    ApplyDamageToPawn(target, damage);
    if (thrower != nullptr) {
        for (IHitAppliedCallback* applied : thrower->GetAbilityComponentsOfType<IHitAppliedCallback>().ToList()) {
            applied->OnHitApplied(isFirstHit, target);
        }
        for (IBallShotSecondaryEffect* secondary :
             thrower->GetAbilityComponentsOfType<IBallShotSecondaryEffect>().ToList()) {
            secondary->ApplyBallShotSecondaryEffect(thrower, target, velocity, isFirstHit);
        }
    }
    for (IBallHitReceivedHandler* received : target->GetAbilityComponentsOfType<IBallHitReceivedHandler>().ToList()) {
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
    if (target == nullptr || target->IsHoldingBall() || !target->CanHoldBall()) {
        return false;
    }
    if (_dynamicBallInstance) {
        _dynamicBallInstance->gameObject()->SetActive(false);
    }
    target->CatchBall(thrower);
    if (target != thrower) {
        OnPawnRecievedPass(thrower, target);
    }
    if (thrower != nullptr) {
        for (IBallPassSecondaryEffect* secondary :
             thrower->GetAbilityComponentsOfType<IBallPassSecondaryEffect>().ToList()) {
            secondary->ApplyBallPassSecondaryEffect(target);
        }
    }
    return true;
}

// ---- The thrown shot ---------------------------------------------------------------------------

engine::Routine BoardManager::ThrowBall(ThrowAimData aim) {
    engine::Ref<PawnHandler> thrower(aim.Thrower);
    if (!thrower) {
        VirelLog::Error("ThrowBall: the aim names no thrower; nothing is thrown");
        co_return;
    }
    IPreThrowHandler* preThrow = nullptr;
    if (thrower->TryGetAbilityComponent(preThrow)) {
        preThrow->OnPreThrow();
    }
    int cost = 1;
    IThrowAPOverride* costOverride = nullptr;
    if (thrower->TryGetAbilityComponent(costOverride)) {
        cost = costOverride->GetThrowAPOverride();
    }
    if (cost == 2 && thrower->AP() < 2) {
        // A power shot without the points for it costs the point it has and keeps the ball.
        thrower->SetAP(thrower->AP() - 1);
        co_return;
    }
    ClearSnapshots();
    thrower->SetAP(thrower->AP() - cost);

    engine::Routine animation = thrower->ThrowBall(aim);
    co_await std::move(animation);

    engine::Ref<DynamicBallHandler> ball(_dynamicBallInstance.get());
    IBallThrowFX* throwEffect = nullptr;
    if (thrower) {
        thrower->TryGetAbilityComponent(throwEffect);
    }
    if (ball) {
        ball->StartThrow(aim);
        engine::GameObject* trail = nullptr;
        if (throwEffect != nullptr && throwEffect->TryGetBallTrailInstance(trail) && trail != nullptr) {
            ball->SetCustomTrailForFlight(trail);
        }
    } else {
        VirelLog::Error("ThrowBall: the board has no dynamic ball; the throw has no flight");
    }
    SetMovementOnBoardInProgress(thrower.get());
    OnPawnThrowBall(thrower.get(), aim, throwEffect);

    co_await WaitForBallToStop(ball.get());
    co_await WaitForDeadPawnCleanUp();
    if (thrower) {
        engine::Routine pickUp = CheckIfPawnCanPickUpBall(thrower.get(), false);
        co_await std::move(pickUp);
    }
    StopMovementOnBoardInProgress();
    OnPawnThrowBallComplete(thrower.get());
    if (thrower) {
        thrower->EndThrow();
    }
}

// ---- Melee and steal -------------------------------------------------------------------------------

engine::Routine BoardManager::MeleeDamageRoutine(IMeleeAttack* meleeAttack, PawnHandler* attacker,
                                                 PawnHandler* target) {
    engine::Ref<IMeleeAttack> attack(meleeAttack);
    engine::Ref<PawnHandler> striker(attacker);
    engine::Ref<PawnHandler> victim(target);
    int potentialDamage = 0;
    if (!attack || !striker || !victim || !attack->TryDoMeleeAttack(victim.get(), potentialDamage)) {
        co_return;
    }
    // Spent before the adjacency test: a refused melee still costs the point.
    striker->SetAP(striker->AP() - 1);
    const TilePos step = victim->MapPos() - striker->MapPos();
    if (step.x * step.x + step.y * step.y != 1 || !IsDirectionTraversable(striker->MapPos(), step)) {
        VirelLog::Error(NameOf(striker.get()) + " tried to do melee to " + NameOf(victim.get()) +
                        " but was not adjacent");
        co_return;
    }
    SetMovementOnBoardInProgress(striker.get());
    AbilityEvents::NotifyMeleeAttack(striker.get(), victim.get());
    auto landed = std::make_shared<bool>(false);
    std::function<void()> onHit = [this, attack, victim, potentialDamage, landed] {
        if (*landed) {
            return;
        }
        *landed = true;
        if (attack && victim) {
            attack->OnAttackHit(victim.get());
        }
        if (victim) {
            IDeflectMeleeHit* deflect = nullptr;
            IDodgeMeleeHit* dodge = nullptr;
            bool avoided = false;
            if (victim->TryGetAbilityComponent(deflect)) {
                avoided = deflect->TryDeflect() || (victim->TryGetAbilityComponent(dodge) && dodge->TryDodge());
            }
            if (!avoided) {
                ApplyDamageToPawn(victim.get(), potentialDamage);
            }
        }
        StopMovementOnBoardInProgress();
    };
    engine::Routine animation = striker->PlayMeleeAnimation(onHit);
    co_await std::move(animation);
    // An animation that never reached its impact must not leave the board moving for good.
    if (!*landed) {
        *landed = true;
        StopMovementOnBoardInProgress();
    }
}

engine::Routine BoardManager::StealBall(PawnHandler* fromPawn, PawnHandler* toPawn, std::function<void()> onBallTook) {
    engine::Ref<PawnHandler> from(fromPawn);
    engine::Ref<PawnHandler> to(toPawn);
    if (!from || !to) {
        VirelLog::Error("StealBall: both pawns are needed; nothing is stolen");
        co_return;
    }
    SetMovementOnBoardInProgress(to.get());
    const glm::vec2 offset(static_cast<float>(from->MapPos().x - to->MapPos().x),
                           static_cast<float>(from->MapPos().y - to->MapPos().y));
    const float length = glm::length(offset);
    const glm::vec2 direction = length > 1e-5f ? offset / length : glm::vec2(0.0f);
    std::function<void()> takeBall = [from, to, onBallTook] {
        if (from) {
            from->SetIsHoldingBall(false);
        }
        if (to) {
            to->SetIsHoldingBall(true);
        }
        if (onBallTook) {
            onBallTook();
        }
    };
    engine::Routine steal = to->StealBallRoutine(direction, takeBall);
    co_await std::move(steal);
    if (from) {
        engine::Routine pickUp = CheckIfPawnCanPickUpBall(from.get(), false);
        co_await std::move(pickUp);
    }
    StopMovementOnBoardInProgress();
}

// ---- Scripted ball moves ---------------------------------------------------------------------------

engine::Routine BoardManager::CustomMoveBall(PawnHandler* fromPawn, PawnHandler* toPawn, PawnHandler* instantiater,
                                             BallTween tweenRoutine, bool clearUndoSnapshots,
                                             std::function<void()> callback) {
    engine::Ref<PawnHandler> from(fromPawn);
    engine::Ref<PawnHandler> to(toPawn);
    if (clearUndoSnapshots) {
        ClearSnapshots();
    }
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
    ClearSnapshots();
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
    ClearSnapshots();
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
    if (clearSnapShots) {
        ClearSnapshots();
    }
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
    if (receiver != nullptr && !receiver->IsHoldingBall() && receiver->CanHoldBall()) {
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
