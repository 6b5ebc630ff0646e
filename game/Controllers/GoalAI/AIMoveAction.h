#pragma once
// Walking one move: a successor for every tile of the pawn's standard range
// from its simulated tile, picking up a resting ball it lands on.
#include "game/Controllers/GoalAI/AIActionBase.h"

namespace virel {

class AIMoveAction final : public AIActionBase {
public:
    AIActionTypes ActionType() const override { return AIActionTypes::Move; }
    Sequence<AIBoardState> CalculateActionOutputs(const AIBoardState& inputState, int actingPawnIndex) const override;
    engine::Routine ApplyAction(AIBoardState finalState, int actingPawnIndex) const override;
};

} // namespace virel
