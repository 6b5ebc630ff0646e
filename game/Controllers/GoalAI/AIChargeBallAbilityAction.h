#pragma once
// Charging the held ball through the pawn's activatable ability: the ball's
// extra damage becomes 1.
#include "game/Controllers/GoalAI/AIActionBase.h"

namespace virel {

class AIChargeBallAbilityAction final : public AIActionBase {
public:
    AIActionTypes ActionType() const override { return AIActionTypes::ChargeBall; }
    Sequence<AIBoardState> CalculateActionOutputs(const AIBoardState& inputState, int actingPawnIndex) const override;
    engine::Routine ApplyAction(AIBoardState finalState, int actingPawnIndex) const override;
};

} // namespace virel
