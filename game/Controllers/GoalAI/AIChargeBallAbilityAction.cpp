/*
 * Plans and plays the charging of a held ball. Planning yields no more than one successor, in
 * which the actor has paid the activation cost and its ball carries the bonus; playing triggers
 * the same kind of component on the live pawn and then waits. The two sides share only the pawn
 * handle stored in the simulated entry.
 */
#include "game/Controllers/GoalAI/AIChargeBallAbilityAction.h"

#include "game/Core/Abilities/ActivatableAbilityComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

namespace {

// The charge's effect plays out before the next action is planned.
constexpr float kChargeSettleSeconds = 1.0f;

Generator<AIBoardState> ChargeOutputs(AIBoardState inputState, int index) {
    const AIPawnState* actor = AIActionBase::ActorAt(inputState, index);
    if (actor == nullptr) {
        co_return;
    }
    ActivatableAbilityComponent* activatable = nullptr;
    const bool canAct = actor->HasBall && actor->PawnInstance != nullptr &&
                        actor->PawnInstance->TryGetAbilityComponent(activatable) &&
                        actor->AP >= activatable->ActivationAPCost();
    if (!canAct) {
        // An actor that cannot charge passes a sequence already begun through unchanged. With
        // ActionCount 0 it yields nothing, so a board without any action never comes out as a
        // plan.
        if (inputState.ActionCount != 0) {
            co_yield inputState;
        }
        co_return;
    }
    const int cost = activatable->ActivationAPCost();
    AIBoardState charged = AIActionBase::Recorded(inputState, AIActionTypes::ChargeBall);
    // The list is still shared with inputState, so this call copies it; the input keeps its old AP
    // for other successors.
    AIPawnState& entry = charged.EditPawnStates()[static_cast<std::size_t>(index)];
    entry.AP -= cost;
    // A charge is a flat bonus, not a stack.
    entry.ChargedBallDamage = 1;
    co_yield std::move(charged);
}

} // namespace

Sequence<AIBoardState> AIChargeBallAbilityAction::CalculateActionOutputs(const AIBoardState& inputState,
                                                                         int actingPawnIndex) const {
    // The board is captured by value because the sequence may be walked after the caller's
    // reference has ended.
    return Sequence<AIBoardState>([inputState, actingPawnIndex] { return ChargeOutputs(inputState, actingPawnIndex); });
}

engine::Routine AIChargeBallAbilityAction::ApplyAction(AIBoardState finalState, int actingPawnIndex) const {
    const AIPawnState* actor = ActorAt(finalState, actingPawnIndex);
    ActivatableAbilityComponent* activatable = nullptr;
    if (actor == nullptr || actor->PawnInstance == nullptr || !actor->PawnInstance->TryGetAbilityComponent(activatable)) {
        co_return;
    }
    activatable->TryActivate();
    co_await engine::WaitForSeconds{kChargeSettleSeconds};
}

} // namespace virel
