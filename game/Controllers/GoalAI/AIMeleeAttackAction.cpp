/*
 * Plans and plays a melee blow. Planning looks at the cardinal neighbours of the actor's simulated
 * tile, requires an opponent there on the live board and a pawn in the simulation, and lets the
 * ability's processor work out each result. Playing reads the tile back from FirstAction, finds
 * the simulated pawn on it and hands its live pawn to the board manager.
 */
#include "game/Controllers/GoalAI/AIMeleeAttackAction.h"

#include <utility>

#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IMeleeAttack.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

namespace {

Generator<AIBoardState> MeleeOutputs(AIBoardState inputState, int index) {
    const AIPawnState* actor = AIActionBase::ActorAt(inputState, index);
    if (actor == nullptr) {
        co_return;
    }
    PawnHandler* pawn = actor->PawnInstance;
    IAIBoardStateProcessor* processor = nullptr;
    // Any AP above 0 is enough here. Nothing in this function lowers AP or hit points, so such
    // effects in a successor have to come from the processor. The null test must stay ahead of the
    // component lookup.
    if (actor->AP <= 0 || pawn == nullptr || !pawn->TryGetAbilityComponent(processor)) {
        if (inputState.ActionCount != 0) {
            co_yield inputState;
        }
        co_return;
    }
    if (!kestrel::Service<BoardManager>::IsValid()) {
        co_return;
    }
    const BoardManager* board = kestrel::Service<BoardManager>::Instance();
    const TilePos from = actor->MapPos;
    const Team side = actor->Team;
    // Each direction starts again from inputState, so opponents on two sides give two successors
    // with one blow each. When no neighbour qualifies, nothing is yielded, not even the unchanged
    // board.
    for (const TilePos& direction : PawnMovementCalculationHelper::CardinalDirections) {
        if (!board->IsDirectionTraversable(from, direction)) {
            continue;
        }
        const TilePos neighbour = from + direction;
        const PawnHandler* standing = board->GetPawnOnMapPos(neighbour);
        // The live pawn's team is compared with the simulated actor's, so teammates and empty
        // tiles are passed over.
        if (standing == nullptr || standing->PawnTeam == side) {
            continue;
        }
        // The blow is played at the simulated pawn on that tile; one the planner does not see (left
        // out beside a priority target) could never be played, and the planner would choose it again
        // on the unchanged board for ever.
        int simulated = -1;
        if (!inputState.TryGetPawnAtPosition(neighbour, simulated)) {
            continue;
        }
        // The tile is recorded before the processor runs, because ApplyAction later finds its
        // target through that record alone.
        co_yield processor->ProcessAIBoardState(AIActionBase::Recorded(inputState, AIActionTypes::Melee, neighbour),
                                                neighbour, index);
    }
}

} // namespace

Sequence<AIBoardState> AIMeleeAttackAction::CalculateActionOutputs(const AIBoardState& inputState,
                                                                   int actingPawnIndex) const {
    return Sequence<AIBoardState>([inputState, actingPawnIndex] { return MeleeOutputs(inputState, actingPawnIndex); });
}

engine::Routine AIMeleeAttackAction::ApplyAction(AIBoardState finalState, int actingPawnIndex) const {
    const AIPawnState* actor = ActorAt(finalState, actingPawnIndex);
    if (actor == nullptr || actor->PawnInstance == nullptr || !kestrel::Service<BoardManager>::IsValid()) {
        co_return;
    }
    PawnHandler* pawn = actor->PawnInstance;
    IMeleeAttack* melee = nullptr;
    // Playing needs the IMeleeAttack interface, whereas planning asked for the processor, so the
    // lookup is made afresh and may fail by itself.
    if (!pawn->TryGetAbilityComponent(melee)) {
        co_return;
    }
    const TilePos tile = finalState.FirstAction.ActionTarget;
    int targetIndex = -1;
    PawnHandler* target = nullptr;
    if (finalState.TryGetPawnAtPosition(tile, targetIndex)) {
        target = finalState.PawnStates()[static_cast<std::size_t>(targetIndex)].PawnInstance;
    }
    // Covers both a tile with no simulated pawn and an entry without a live pawn; either way no
    // blow is started.
    if (target == nullptr) {
        VirelLog::Error("Melee target pawn is null for tile " + ToText(tile));
        co_return;
    }
    engine::Routine blow = kestrel::Service<BoardManager>::Instance()->MeleeDamageRoutine(melee, pawn, target);
    co_await std::move(blow);
}

} // namespace virel
