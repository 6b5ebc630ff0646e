#pragma once
// The weights the computer player scores a planned board with, one record per
// kind of pawn (designer data). Defaults are what a new record holds.
#include "engine/io/Json.h"
#include "game/Controllers/GoalAI/AIActionTypes.h"

namespace virel {

struct LOSToEnemyGoal {
    float BaseScore = 0.0f;
    float IHaveBallScore = 1.0f;
    float TheyHaveBallScore = -1.0f;
};

struct DistanceToClosestBallGoal {
    bool IgnoreIfHoldingBall = true;
    float BaseScore = 0.1f;
};

struct Goals {
    // Higher initiative groups act first.
    int Initiative = 0;
    // Percent of the best normalised score a candidate must reach to be picked.
    float Intelligence = 100.0f;
    // Flags of AIActionTypes; Move and Throw by default.
    AIActionTypes PermittedActions = static_cast<AIActionTypes>(3);
    float EnemyDamageScore = 3.0f;
    float EnemyKOScore = 10.0f;
    float PickedUpBallScore = 1.0f;
    float PassToAllyNoApScore = 1.0f;
    float PassToAllyWithAPScore = 1.0f;
    float PassToBigShotScore = 5.0f;
    float DontBlockBigShotScore = 0.2f;
    float DistanceToClosestEnemyScore = 0.05f;
    float ImproveHeldBallAdvantageScore = 0.0f;
    float EndTurnWithAbilityActiveScore = 0.0f;
    float EndTurnAdjacentToUnshieldedAllies = 0.0f;
    float LockEnemyScore = 2.0f;
    float AllyTeamSizeScore = 0.0f;
    float UseSummonAbility = 0.0f;
    float EndOnBonusTile = 0.0f;
    LOSToEnemyGoal LOSToEnemy;
    DistanceToClosestBallGoal DistanceToClosestBall;

    bool Permits(AIActionTypes kind) const {
        return (static_cast<int>(PermittedActions) & static_cast<int>(kind)) != 0;
    }
};

ENGINE_JSON_FIELDS(LOSToEnemyGoal, BaseScore, IHaveBallScore, TheyHaveBallScore)
ENGINE_JSON_FIELDS(DistanceToClosestBallGoal, IgnoreIfHoldingBall, BaseScore)
ENGINE_JSON_FIELDS(Goals, Initiative, Intelligence, PermittedActions, EnemyDamageScore, EnemyKOScore,
                   PickedUpBallScore, PassToAllyNoApScore, PassToAllyWithAPScore, PassToBigShotScore,
                   DontBlockBigShotScore, DistanceToClosestEnemyScore, ImproveHeldBallAdvantageScore,
                   EndTurnWithAbilityActiveScore, EndTurnAdjacentToUnshieldedAllies, LockEnemyScore,
                   AllyTeamSizeScore, UseSummonAbility, EndOnBonusTile, LOSToEnemy, DistanceToClosestBall)

} // namespace virel
