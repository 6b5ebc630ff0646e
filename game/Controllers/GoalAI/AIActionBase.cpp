/*
 * Gives the action kinds their shared steps: a bounds-checked look-up of the acting pawn, and
 * copies of a state with one more action recorded.
 */
#include "game/Controllers/GoalAI/AIActionBase.h"

#include <utility>

namespace virel {

const AIPawnState* AIActionBase::ActorAt(const AIBoardState& state, int actingPawnIndex) {
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        return nullptr;
    }
    return &pawns[static_cast<std::size_t>(actingPawnIndex)];
}

AIBoardState AIActionBase::Recorded(const AIBoardState& inputState, AIActionTypes type) {
    AIBoardState next = inputState;
    // The count goes up first because SetActionType writes to the slot that ActionCount names.
    next.ActionCount += 1;
    return AIBoardState::SetActionType(std::move(next), type);
}

AIBoardState AIActionBase::Recorded(const AIBoardState& inputState, AIActionTypes type, TilePos target) {
    return AIBoardState::SetActionTarget(Recorded(inputState, type), target);
}

} // namespace virel
