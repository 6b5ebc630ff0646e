#pragma once
// One kind of action the computer player can take with a pawn. A kind answers
// two questions: which simulated states the action can lead to from a given
// one (planning), and how the action is played on the live board once the
// planner chose a state whose first action is of this kind. Kinds hold no
// data; the planner keeps one instance of each.
//
// Output contract shared by every kind:
// - the input state and every list reachable from it are never changed;
//   outputs are copies whose changed lists are changed copies;
// - an output that performs the action has ActionCount raised by one, the
//   kind's flag (and, where the kind has one, its target) recorded in the new
//   slot, and the actor's action points lowered by the action's cost;
// - a kind that cannot act may output the input state itself (a pass-through),
//   so that a sequence whose pawn ran out of action points still reaches the
//   planner's full depth;
// - outputs are produced one at a time, lazily, in the kind's documented order.
#include "engine/core/Routine.h"
#include "game/Controllers/GoalAI/AIActionTypes.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/HelperClasses/Sequence.h"

namespace virel {

class AIActionBase {
public:
    virtual ~AIActionBase() = default;

    virtual AIActionTypes ActionType() const = 0;
    // Successor states of `inputState` for the pawn at `actingPawnIndex` of its pawn list. The
    // sequence keeps its own copy of the state, so it may outlive the argument.
    virtual Sequence<AIBoardState> CalculateActionOutputs(const AIBoardState& inputState,
                                                          int actingPawnIndex) const = 0;
    // Plays `finalState.FirstAction` with the pawn at `actingPawnIndex` on the live board; ends when
    // the board's own routine for it has ended. The kind must outlive the routine.
    virtual engine::Routine ApplyAction(AIBoardState finalState, int actingPawnIndex) const = 0;

    // Helpers of the kinds.
    // The entry at the index, or none for an index outside the pawn list.
    static const AIPawnState* ActorAt(const AIBoardState& state, int actingPawnIndex);
    // The input state with ActionCount raised by one and `type` recorded in the new slot.
    static AIBoardState Recorded(const AIBoardState& inputState, AIActionTypes type);
    static AIBoardState Recorded(const AIBoardState& inputState, AIActionTypes type, TilePos target);
};

} // namespace virel
