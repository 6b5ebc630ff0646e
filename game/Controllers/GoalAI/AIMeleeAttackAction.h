#pragma once
// A melee blow at an opponent standing next to the pawn's simulated tile on
// the live board, with the ability's own simulation applied.
#include "game/Controllers/GoalAI/AIActionBase.h"

namespace virel {

class AIMeleeAttackAction final : public AIActionBase {
public:
    AIActionTypes ActionType() const override { return AIActionTypes::Melee; }
    Sequence<AIBoardState> CalculateActionOutputs(const AIBoardState& inputState, int actingPawnIndex) const override;
    engine::Routine ApplyAction(AIBoardState finalState, int actingPawnIndex) const override;
};

} // namespace virel
