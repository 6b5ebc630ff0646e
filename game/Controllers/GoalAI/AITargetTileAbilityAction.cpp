/*
 * Simulates and plays an ability that is aimed at a tile. For planning, the pawn's
 * ITargetTileProvider lists the tiles and its IAIBoardStateProcessor turns each into a successor
 * state. For play, the tile recorded in FirstAction is handed back to the provider, after a short
 * toggle if the ability has one.
 */
#include "game/Controllers/GoalAI/AITargetTileAbilityAction.h"

#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IActionPointCostProvider.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

namespace {

// How long the ability shows as switched on before it is carried out, as a player's pick would.
constexpr float kToggleShowSeconds = 0.75f;

// The state is taken by value so that it lives in the coroutine's frame; actor points into it
// across every co_yield.
Generator<AIBoardState> TargetTileOutputs(AIBoardState inputState, int index) {
    const AIPawnState* actor = AIActionBase::ActorAt(inputState, index);
    if (actor == nullptr) {
        co_return;
    }
    PawnHandler* pawn = actor->PawnInstance;
    ITargetTileProvider* provider = nullptr;
    IAIBoardStateProcessor* processor = nullptr;
    IActionPointCostProvider* cost = nullptr;
    // Provider and processor are both required, but the cost is optional: an ability without a
    // cost provider needs no action points.
    const bool canAct = pawn != nullptr && pawn->TryGetAbilityComponent(provider) &&
                        pawn->TryGetAbilityComponent(processor) &&
                        (!pawn->TryGetAbilityComponent(cost) || actor->AP >= cost->APCost());
    if (!canAct) {
        // A sequence that has already acted passes through unchanged, so it can still become an
        // end state; an untouched start state yields nothing here.
        if (inputState.ActionCount != 0) {
            co_yield inputState;
        }
        co_return;
    }
    const std::vector<TilePos> targets = provider->GetTargets(inputState, index);
    if (targets.empty()) {
        co_yield inputState;
        co_return;
    }
    for (const TilePos& target : targets) {
        co_yield processor->ProcessAIBoardState(
            AIActionBase::Recorded(inputState, AIActionTypes::TargetTileAbility, target), target, index);
    }
}

} // namespace

Sequence<AIBoardState> AITargetTileAbilityAction::CalculateActionOutputs(const AIBoardState& inputState,
                                                                         int actingPawnIndex) const {
    // Captures a copy of the state, because the generator may run after the caller's reference has
    // gone.
    return Sequence<AIBoardState>(
        [inputState, actingPawnIndex] { return TargetTileOutputs(inputState, actingPawnIndex); });
}

engine::Routine AITargetTileAbilityAction::ApplyAction(AIBoardState finalState, int actingPawnIndex) const {
    const AIPawnState* actor = ActorAt(finalState, actingPawnIndex);
    if (actor == nullptr || actor->PawnInstance == nullptr) {
        co_return;
    }
    engine::Ref<PawnHandler> pawn(actor->PawnInstance);
    const TilePos target = finalState.FirstAction.ActionTarget;
    ITargetTileProvider* provider = nullptr;
    // Checked before the toggle, so a pawn without a provider never shows the ability as switched
    // on.
    if (!pawn->TryGetAbilityComponent(provider)) {
        co_return;
    }
    ToggleableAbilityComponent* toggleable = nullptr;
    if (pawn->TryGetAbilityComponent(toggleable)) {
        engine::Ref<ToggleableAbilityComponent> toggle(toggleable);
        toggle->TrySetToggle(true);
        co_await engine::WaitForSeconds{kToggleShowSeconds};
        // The Ref tells whether the component survived the wait; the raw pointer could not. The
        // toggle goes off before the ability is carried out.
        if (toggle) {
            toggle->ToggleOffSilently();
        }
        // The wait may have outlived the pawn or its ability.
        if (!pawn || !pawn->TryGetAbilityComponent(provider)) {
            co_return;
        }
    }
    engine::Routine execution = provider->ExecuteWithTarget(target);
    co_await std::move(execution);
}

} // namespace virel
