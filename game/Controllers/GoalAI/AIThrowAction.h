#pragma once
// Throwing or passing the held ball: a successor for every pawn the throw line
// reaches from the thrower's simulated tile, a hit on an enemy or a pass to an
// ally. On the live board the throw is aimed with the computer's angle error.
#include "game/Controllers/GoalAI/AIActionBase.h"

namespace virel {

class PawnHandler;

class AIThrowAction final : public AIActionBase {
public:
    AIActionTypes ActionType() const override { return AIActionTypes::Throw; }
    Sequence<AIBoardState> CalculateActionOutputs(const AIBoardState& inputState, int actingPawnIndex) const override;
    engine::Routine ApplyAction(AIBoardState finalState, int actingPawnIndex) const override;

    // The action points a throw costs the pawn: its throw-cost override, else 1.
    static int ThrowCost(PawnHandler* pawn);
    // The damage a hit of the pawn's throw does before any charge: its shot-damage override, else 1.
    static int BaseShotDamage(PawnHandler* pawn);
    // The live throw at state.FirstAction.ActionTarget: full power, nobody hit at once, not critical.
    static engine::Routine ThrowAtTarget(PawnHandler* pawn, const AIBoardState& state);
};

} // namespace virel
