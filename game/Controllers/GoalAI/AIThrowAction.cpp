/*
 * Simulates and plays a throw of the held ball. ThrowOutputs yields one successor for each pawn in
 * line: an enemy loses HP, an ally receives the ball along with its charge. ApplyAction later
 * plays the chosen one through ThrowAtTarget, which aims by the target recorded in the state.
 * ThrowCost and BaseShotDamage let a pawn's abilities replace the default cost and damage of 1.
 */
#include "game/Controllers/GoalAI/AIThrowAction.h"

#include <algorithm>
#include <utility>

#include "game/Controllers/GoalAI/AIHelpers.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/Abilities/IThrowAPOverride.h"
#include "game/Core/BoardItems/DamageGatePillar.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/Core/Throwing/ThrowHelper.h"

namespace virel {

namespace {

Generator<AIBoardState> ThrowOutputs(AIBoardState inputState, int index) {
    const AIBoardState::PawnList& pawns = inputState.PawnStates();
    if (index < 0 || index >= static_cast<int>(pawns.size())) {
        co_return;
    }
    // A copy, which also serves as the basis of afterThrow; the charge is still read from it after
    // afterThrow has dropped its own.
    const AIPawnState actor = pawns[static_cast<std::size_t>(index)];
    PawnHandler* thrower = actor.PawnInstance;
    if (thrower == nullptr) {
        co_return;
    }
    const int cost = AIThrowAction::ThrowCost(thrower);
    // A sequence that has already acted but cannot throw is passed on unchanged, so planning can
    // still end with it; a start state yields nothing.
    if (actor.AP < cost || !actor.HasBall) {
        if (inputState.ActionCount != 0) {
            co_yield inputState;
        }
        co_return;
    }
    const int damage = AIThrowAction::BaseShotDamage(thrower) + actor.ChargedBallDamage;
    // The charge leaves with the ball.
    AIPawnState afterThrow = actor;
    afterThrow.ChargedBallDamage = 0;
    afterThrow.HasBall = false;
    afterThrow.AP -= cost;

    bool anyTarget = false;
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        if (static_cast<int>(i) == index) {
            continue;
        }
        const AIPawnState& other = pawns[i];
        PawnHandler* receiver = other.PawnInstance;
        const bool ally = other.Team == actor.Team;
        // An ally is a receiver only with free hands and the ability to hold a ball. An enemy
        // stays a target even while holding one.
        if (receiver == nullptr || (ally && (other.HasBall || !receiver->CanHoldBall()))) {
            continue;
        }
        DamageGatePillar* pillar = nullptr;
        int hitDamage = damage;
        bool inLine = false;
        if (ThrowHelper::DoesThrowLinePassThroughDamageGate(thrower, actor.MapPos, other.MapPos, pillar)) {
            // The pillar is a trigger volume of the thrower's own side: it must not count as a blocker.
            inLine = ThrowHelper::PawnCanHitPawnFromCustomLocation(thrower, receiver, actor.MapPos,
                                                                   engine::QueryTriggerInteraction::Ignore);
            // The bonus raises hitDamage for this receiver alone; damage keeps its value for the
            // next. With base 1, charge 2 and bonus 1 the hit does 4.
            if (pillar != nullptr) {
                hitDamage += pillar->GetDamageBonus();
            }
        } else {
            inLine = ThrowHelper::PawnCanHitPawnFromCustomLocation(thrower, receiver, actor.MapPos);
        }
        if (!inLine) {
            continue;
        }
        anyTarget = true;
        // Each target starts from its own copy, so hits do not add up between successors and
        // inputState, which pawns and other refer to, stays as it was.
        AIBoardState next = inputState;
        next.ActionCount += 1;
        next = AIBoardState::SetActionType(std::move(next), AIActionTypes::Throw);
        next = AIBoardState::SetActionTarget(std::move(next), other.MapPos);
        AIBoardState::PawnList& edited = next.EditPawnStates();
        edited[static_cast<std::size_t>(index)] = afterThrow;
        AIPawnState& hit = edited[i];
        // A pass does no damage and hands the charge on, so the receiver's later throw carries it.
        // For an enemy HP stops at 0, the value the scorer counts as a knock-out: 3 HP less 4
        // damage gives 0, not -1.
        if (ally) {
            hit.HasBall = true;
            hit.ChargedBallDamage = actor.ChargedBallDamage;
        } else {
            hit.HP = std::max(0, hit.HP - hitDamage);
        }
        co_yield std::move(next);
    }
    // A throw that reaches nobody still yields the unchanged state, even when no action has been
    // taken yet, so the branch is not lost.
    if (!anyTarget) {
        co_yield inputState;
    }
}

} // namespace

// A null pawn falls back to the default of 1, as in BaseShotDamage. An override replaces the cost
// rather than adding to it.
int AIThrowAction::ThrowCost(PawnHandler* pawn) {
    IThrowAPOverride* costOverride = nullptr;
    if (pawn != nullptr && pawn->TryGetAbilityComponent(costOverride)) {
        return costOverride->GetThrowAPOverride();
    }
    return 1;
}

int AIThrowAction::BaseShotDamage(PawnHandler* pawn) {
    IShotDamageOverride* damageOverride = nullptr;
    if (pawn != nullptr && pawn->TryGetAbilityComponent(damageOverride)) {
        return damageOverride->GetShotDamage(1, true);
    }
    return 1;
}

Sequence<AIBoardState> AIThrowAction::CalculateActionOutputs(const AIBoardState& inputState,
                                                             int actingPawnIndex) const {
    return Sequence<AIBoardState>([inputState, actingPawnIndex] { return ThrowOutputs(inputState, actingPawnIndex); });
}

// Returns an empty routine when there is no pawn or board, so the caller has to check valid()
// before awaiting it.
engine::Routine AIThrowAction::ThrowAtTarget(PawnHandler* pawn, const AIBoardState& state) {
    if (pawn == nullptr || !kestrel::Service<BoardManager>::IsValid()) {
        return engine::Routine();
    }
    const float angle = AIHelpers::GetRandomizedThrowAngle(pawn, state);
    const ThrowAimData aim(pawn, angle, 1.0f, nullptr);
    return kestrel::Service<BoardManager>::Instance()->ThrowBall(aim);
}

// The index must fit finalState's pawn list. The state is taken by value, so it stays alive while
// the coroutine is suspended.
engine::Routine AIThrowAction::ApplyAction(AIBoardState finalState, int actingPawnIndex) const {
    const AIPawnState* actor = ActorAt(finalState, actingPawnIndex);
    if (actor == nullptr || actor->PawnInstance == nullptr) {
        VirelLog::Error("AIThrowAction: no acting pawn at index " + std::to_string(actingPawnIndex));
        co_return;
    }
    engine::Routine thrown = ThrowAtTarget(actor->PawnInstance, finalState);
    if (thrown.valid()) {
        co_await std::move(thrown);
    }
}

} // namespace virel
