/*
 * Plans and plays a throw made with a toggled ability switched on. Planning yields one successor
 * for each opponent the thrower can hit from its simulated tile, applying the throw's damage first
 * and the ability's processor afterwards. Playing sets the toggle on the live pawn and leaves the
 * throw itself to AIThrowAction.
 */
#include "game/Controllers/GoalAI/AIPrimedShotAbilityAction.h"

#include <algorithm>
#include <utility>

#include "game/Controllers/GoalAI/AIThrowAction.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Throwing/ThrowHelper.h"

namespace virel {

namespace {

Generator<AIBoardState> PrimedShotOutputs(AIBoardState inputState, int index) {
    const AIPawnState* found = AIActionBase::ActorAt(inputState, index);
    if (found == nullptr) {
        co_return;
    }
    const AIPawnState actor = *found;
    PawnHandler* thrower = actor.PawnInstance;
    IAIBoardStateProcessor* processor = nullptr;
    ToggleableAbilityComponent* toggleable = nullptr;
    // The throw itself needs a point beyond the toggle's cost.
    const bool canAct = actor.HasBall && thrower != nullptr && thrower->TryGetAbilityComponent(processor) &&
                        thrower->TryGetAbilityComponent(toggleable) && actor.AP > toggleable->APCost();
    // The comparison is strict: with a toggle cost of 1 the actor needs at least 2 AP.
    if (!canAct) {
        if (inputState.ActionCount != 0) {
            co_yield inputState;
        }
        co_return;
    }
    // The charge adds to the base damage: a base of 2 with a charge of 1 deals 3.
    const int damage = AIThrowAction::BaseShotDamage(thrower) + actor.ChargedBallDamage;
    // The thrower's entry after the throw is the same for every target, so it is built once; the
    // charge leaves with the ball.
    AIPawnState afterThrow = actor;
    afterThrow.HasBall = false;
    afterThrow.ChargedBallDamage = 0;
    afterThrow.AP -= 1;

    bool anyTarget = false;
    // This reference holds across the yields because the coroutine owns inputState and each
    // successor edits its own copy of the list.
    const AIBoardState::PawnList& pawns = inputState.PawnStates();
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        const AIPawnState& other = pawns[i];
        // The simulated tile is passed in because earlier simulated moves may have taken the
        // thrower away from where the live pawn stands.
        if (other.Team == actor.Team ||
            !ThrowHelper::PawnCanHitPawnFromCustomLocation(thrower, other.PawnInstance, actor.MapPos)) {
            continue;
        }
        anyTarget = true;
        AIBoardState hit = AIActionBase::Recorded(inputState, AIActionTypes::PrimedThrowAbility, other.MapPos);
        AIBoardState::PawnList& edited = hit.EditPawnStates();
        edited[static_cast<std::size_t>(index)] = afterThrow;
        // Targets are on another team, so `i` differs from `index` and this write cannot touch the
        // thrower. Hit points stop at 0: 2 minus 3 gives 0, and the entry stays so that indices
        // hold.
        edited[i].HP = std::max(0, edited[i].HP - damage);
        co_yield processor->ProcessAIBoardState(hit, other.MapPos, index);
    }
    // With nobody in reach the unchanged board is yielded even when ActionCount is 0, unlike the
    // exit for an actor that cannot act.
    if (!anyTarget) {
        co_yield inputState;
    }
}

} // namespace

Sequence<AIBoardState> AIPrimedShotAbilityAction::CalculateActionOutputs(const AIBoardState& inputState,
                                                                         int actingPawnIndex) const {
    return Sequence<AIBoardState>(
        [inputState, actingPawnIndex] { return PrimedShotOutputs(inputState, actingPawnIndex); });
}

engine::Routine AIPrimedShotAbilityAction::ApplyAction(AIBoardState finalState, int actingPawnIndex) const {
    const AIPawnState* actor = ActorAt(finalState, actingPawnIndex);
    if (actor == nullptr || actor->PawnInstance == nullptr) {
        VirelLog::Error("AIPrimedShotAbilityAction: no acting pawn at index " + std::to_string(actingPawnIndex));
        co_return;
    }
    PawnHandler* pawn = actor->PawnInstance;
    ToggleableAbilityComponent* toggleable = nullptr;
    if (pawn->TryGetAbilityComponent(toggleable)) {
        // The toggle has to be set before the throw is started, so that the ability is already on
        // when the ball leaves.
        toggleable->TrySetToggle(true);
    }
    engine::Routine thrown = AIThrowAction::ThrowAtTarget(pawn, finalState);
    // The throw may come back without a routine to run, and then there is nothing to wait for.
    if (thrown.valid()) {
        co_await std::move(thrown);
    }
}

} // namespace virel
