#pragma once
// Switching the pawn's activatable ability on, once per simulated sequence.
#include "game/Controllers/GoalAI/AIActionBase.h"

namespace virel {

class AIActivateAbilityAction final : public AIActionBase {
public:
    AIActionTypes ActionType() const override { return AIActionTypes::ActivateAbility; }
    Sequence<AIBoardState> CalculateActionOutputs(const AIBoardState& inputState, int actingPawnIndex) const override;
    engine::Routine ApplyAction(AIBoardState finalState, int actingPawnIndex) const override;
};

} // namespace virel
