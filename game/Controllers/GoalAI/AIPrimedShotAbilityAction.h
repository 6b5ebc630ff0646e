#pragma once
// A throw with the pawn's toggleable throw ability switched on: a hit on every
// opponent in line, with the ability's own simulation applied on top.
#include "game/Controllers/GoalAI/AIActionBase.h"

namespace virel {

class AIPrimedShotAbilityAction final : public AIActionBase {
public:
    AIActionTypes ActionType() const override { return AIActionTypes::PrimedThrowAbility; }
    Sequence<AIBoardState> CalculateActionOutputs(const AIBoardState& inputState, int actingPawnIndex) const override;
    engine::Routine ApplyAction(AIBoardState finalState, int actingPawnIndex) const override;
};

} // namespace virel
