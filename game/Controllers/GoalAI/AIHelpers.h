#pragma once
// Small questions about simulated boards that the planner and the scorer share.
#include "game/Controllers/GoalAI/AIActionTypes.h"

namespace virel {

class AIBoardState;
class PawnHandler;

class AIHelpers {
public:
    // A recorded action (numbers 1 to ActionCount, at most 4) of a kind other than Move and Throw.
    static bool HasUsedAbility(const AIBoardState& state);
    // Every kind but Move and Throw; melee counts as an ability.
    static bool IsAbilityAction(AIActionTypes kind);

    // The computer's throw angle in radians (AIHelpers_Throw.cpp): the aim from the pawn's
    // board-plane position at the centre of state.FirstAction.ActionTarget, turned by an error
    // drawn from the pawn's shooting-angle range, to one side on even frames, the other on odd.
    static float GetRandomizedThrowAngle(PawnHandler* pawn, const AIBoardState& state);
    // That error range in degrees, widened on easy accuracy where it applies.
    static void GetThrowErrorRange(const PawnHandler* pawn, float& minDegrees, float& maxDegrees);
};

} // namespace virel
