/*
 * Plans and plays a walk. Planning takes the tiles the live board offers from the simulated
 * position, measures the path to each and yields one successor per tile, with the ball picked up
 * where there is one. Playing sends the live pawn to the tile recorded in FirstAction and waits
 * for the walk to finish.
 */
#include "game/Controllers/GoalAI/AIMoveAction.h"

#include <utility>
#include <vector>

#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

namespace {

// A reachable tile with its path length, kept in the generator's own storage so it survives
// between yields.
struct MoveOption {
    TilePos tile;
    int distance = 0;
};

Generator<AIBoardState> MoveOutputs(AIBoardState inputState, int index) {
    const AIPawnState* actor = nullptr;
    {
        const AIBoardState::PawnList& pawns = inputState.PawnStates();
        if (index >= 0 && index < static_cast<int>(pawns.size())) {
            actor = &pawns[static_cast<std::size_t>(index)];
        }
    }
    if (actor == nullptr) {
        co_return;
    }
    // Without AP a sequence already begun is passed on as it stands, and a fresh board yields
    // nothing.
    if (actor->AP <= 0) {
        if (inputState.ActionCount != 0) {
            co_yield inputState;
        }
        co_return;
    }
    PawnHandler* pawn = actor->PawnInstance;
    if (pawn == nullptr || !kestrel::Service<BoardManager>::IsValid()) {
        co_return;
    }
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    const TilePos from = actor->MapPos;
    // The board's fill is one shared buffer that the next query overwrites, and the
    // planner walks deeper levels between two of these outputs: take the tiles and
    // their path lengths now.
    std::vector<MoveOption> options;
    {
        const std::vector<TilePos>& tiles = board->GetStandardMovementTilesForPawn(pawn, from, -1, false);
        options.reserve(tiles.size());
        for (const TilePos& tile : tiles) {
            options.push_back(MoveOption{tile, 0});
        }
    }
    // Measured in a second loop because a path query made while `tiles` is still being read could
    // overwrite the buffer under it.
    for (MoveOption& option : options) {
        option.distance = board->GetPathDistance(pawn, from, option.tile);
    }
    // Settled once from the input entry: a pawn that already has a ball leaves resting balls where
    // they are.
    const bool canPickUp = !actor->HasBall && pawn->CanHoldBall();

    AIBoardState recorded = inputState;
    // The count must rise before the type is set, since the setters write into the slot numbered
    // ActionCount: going from 0 to 1 fills FirstAction.
    recorded.ActionCount += 1;
    recorded = AIBoardState::SetActionType(std::move(recorded), AIActionTypes::Move);
    for (const MoveOption& option : options) {
        AIBoardState next = AIBoardState::SetActionTarget(recorded, option.tile);
        // This reference stays valid through the pick-up below, which edits the ball list and not
        // the pawn list.
        AIPawnState& moved = next.EditPawnStates()[static_cast<std::size_t>(index)];
        // A move costs one point whatever its length: a path of 3 takes AP from 2 to 1 and adds 3
        // to DistanceTravelled.
        moved.AP -= 1;
        moved.MapPos = option.tile;
        moved.DistanceTravelled += option.distance;
        int ball = -1;
        if (canPickUp && next.TryGetBallAtPosition(option.tile, ball)) {
            AIBoardState::BallList& balls = next.EditStaticBallPositions();
            // Removes a single entry, so another ball resting on the same tile would remain.
            balls.erase(balls.begin() + ball);
            moved.HasBall = true;
        }
        co_yield std::move(next);
    }
}

} // namespace

Sequence<AIBoardState> AIMoveAction::CalculateActionOutputs(const AIBoardState& inputState,
                                                            int actingPawnIndex) const {
    return Sequence<AIBoardState>([inputState, actingPawnIndex] { return MoveOutputs(inputState, actingPawnIndex); });
}

engine::Routine AIMoveAction::ApplyAction(AIBoardState finalState, int actingPawnIndex) const {
    const AIPawnState* actor = ActorAt(finalState, actingPawnIndex);
    if (actor == nullptr || actor->PawnInstance == nullptr) {
        VirelLog::Error("AIMoveAction: no acting pawn at index " + std::to_string(actingPawnIndex));
        co_return;
    }
    if (!kestrel::Service<BoardManager>::IsValid()) {
        co_return;
    }
    engine::Routine move = kestrel::Service<BoardManager>::Instance()->MovePawnToTile(
        actor->PawnInstance, finalState.FirstAction.ActionTarget, false);
    co_await std::move(move);
}

} // namespace virel
