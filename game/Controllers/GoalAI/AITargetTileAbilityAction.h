#pragma once
// A tile-target ability: a successor for every tile its provider offers on the
// simulated board, with the ability's own simulation applied; played as the
// player's controls would (toggled on for a moment, then carried out on the tile).
#include "game/Controllers/GoalAI/AIActionBase.h"

namespace virel {

class AITargetTileAbilityAction final : public AIActionBase {
public:
    AIActionTypes ActionType() const override { return AIActionTypes::TargetTileAbility; }
    Sequence<AIBoardState> CalculateActionOutputs(const AIBoardState& inputState, int actingPawnIndex) const override;
    engine::Routine ApplyAction(AIBoardState finalState, int actingPawnIndex) const override;
};

} // namespace virel
