/*
 * Simulates and plays the switching on of a pawn's ability. Planning yields at most one state,
 * lazily, from a copy of the input; playing finds the component again on the live pawn and
 * activates it.
 */
#include "game/Controllers/GoalAI/AIActivateAbilityAction.h"

#include "game/Core/Abilities/ActivatableAbilityComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

namespace {

// The state is taken by value because the body runs later, when a value is asked for, and `actor`
// points into this copy's list.
Generator<AIBoardState> ActivateOutputs(AIBoardState inputState, int index) {
    const AIPawnState* actor = AIActionBase::ActorAt(inputState, index);
    if (actor == nullptr) {
        co_return;
    }
    ActivatableAbilityComponent* activatable = nullptr;
    const bool canAct = actor->PawnInstance != nullptr && actor->PawnInstance->TryGetAbilityComponent(activatable) &&
                        !actor->AbilityActivated && actor->AP >= activatable->ActivationAPCost();
    if (!canAct) {
        // A state with no action yet gives no output at all, so a sequence cannot begin with a
        // pass-through.
        if (inputState.ActionCount != 0) {
            co_yield inputState;
        }
        co_return;
    }
    const int cost = activatable->ActivationAPCost();
    AIBoardState activated = AIActionBase::Recorded(inputState, AIActionTypes::ActivateAbility);
    // This gives `activated` its own pawn list; with 3 AP and a cost of 1, its entry drops to 2
    // while the input keeps 3.
    AIPawnState& entry = activated.EditPawnStates()[static_cast<std::size_t>(index)];
    entry.AP -= cost;
    entry.AbilityActivated = true;
    co_yield std::move(activated);
}

} // namespace

Sequence<AIBoardState> AIActivateAbilityAction::CalculateActionOutputs(const AIBoardState& inputState,
                                                                       int actingPawnIndex) const {
    return Sequence<AIBoardState>(
        [inputState, actingPawnIndex] { return ActivateOutputs(inputState, actingPawnIndex); });
}

engine::Routine AIActivateAbilityAction::ApplyAction(AIBoardState finalState, int actingPawnIndex) const {
    const AIPawnState* actor = ActorAt(finalState, actingPawnIndex);
    ActivatableAbilityComponent* activatable = nullptr;
    if (actor != nullptr && actor->PawnInstance != nullptr && actor->PawnInstance->TryGetAbilityComponent(activatable)) {
        activatable->TryActivate();
    }
    co_return;
}

} // namespace virel
