/*
 * Turns a simulated board state into one number for the pawn that would act.
 * CacheBigshotBlockingTiles and CacheBonusTiles first read the live board into two tile lists;
 * CalculateScore then adds weighted terms for allies, enemies, balls and the actor's own end tile.
 * Gains are found by comparison, some with the live pawns and some with originalState, so the
 * scoring has to happen before the plan is played. CalculateScore does not refresh the caches, so
 * they must be rebuilt whenever the live board has changed.
 */
#include "game/Controllers/GoalAI/AIStateScorer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Controllers/GoalAI/AIHelpers.h"
#include "game/Core/Abilities/IShield.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/HelperClasses/BoardHelpers.h"

namespace virel {

namespace {

// A tile off the board gives an empty mask: OR-ing it in adds nothing and testing against it
// fails, and no shift by a negative or too large count can happen. With a board size of 8, tile
// (3, 2) is bit 2 * 8 + 3 = 19.
std::uint64_t TileBit(TilePos tile) {
    if (tile.x < 0 || tile.x >= BoardManager::BOARD_SIZE || tile.y < 0 || tile.y >= BoardManager::BOARD_SIZE) {
        return 0;
    }
    return std::uint64_t{1} << (tile.y * BoardManager::BOARD_SIZE + tile.x);
}

// 1 on the spot, 0.05 less per step, 0 from 20 steps on and for no path.
float Closeness(float distance) { return std::clamp(1.0f - distance / AIStateScorer::kClosenessRange, 0.0f, 1.0f); }

// With no goals, or none that can be reached, the result stays at the largest float, which
// Closeness clamps to 0, so callers need no separate case for a missing path.
float ShortestPath(TilePos from, const std::vector<TilePos>& goals, Team team, bool freeGoalTile) {
    float best = std::numeric_limits<float>::max();
    for (const TilePos& goal : goals) {
        int distance = 0;
        if (Pathfinding::TryCalculateDistance(from, goal, team, distance, freeGoalTile)) {
            best = std::min(best, static_cast<float>(distance));
        }
    }
    return best;
}

} // namespace

bool AIStateScorer::IsBigShot(CharacterTypes type) {
    return type == CharacterTypes::BigShotForest || type == CharacterTypes::BigShotStreet ||
           type == CharacterTypes::NilaBoss || type == CharacterTypes::BigShotPub;
}

int AIStateScorer::CountHeldBallAdvantage(const AIBoardState& state, Team side) {
    int count = 0;
    for (const AIPawnState& entry : state.PawnStates()) {
        if (entry.HasBall) {
            count += entry.Team == side ? 1 : -1;
        }
    }
    return count;
}

// Reads live positions, not simulated ones. The old masks are dropped before the service check, so
// without a TeamManager no tile counts as blocking.
void AIStateScorer::CacheBigshotBlockingTiles(Team side) {
    _bigshotBlockingTiles.clear();
    if (!kestrel::Service<TeamManager>::IsValid()) {
        return;
    }
    const TeamManager* teams = kestrel::Service<TeamManager>::Instance();
    const std::vector<PawnHandler*> enemies = teams->GetTeamList(TeamManager::GetOpponentTeam(side));
    for (PawnHandler* bigShot : teams->GetTeamList(side)) {
        if (!IsBigShot(bigShot->CharacterType)) {
            continue;
        }
        std::uint64_t tiles = 0;
        for (PawnHandler* enemy : enemies) {
            // A line the environment already stops is no use to the big shot, so standing on it
            // costs nothing.
            if (ThrowHelper::DoesThrowLineHitEnvironment(bigShot->MapPos(), enemy->MapPos())) {
                continue;
            }
            for (const glm::ivec2& tile :
                 BoardHelpers::GetTilesAlongLine(bigShot->transform()->position(), enemy->transform()->position())) {
                tiles |= TileBit(tile);
            }
        }
        // A big shot without a clear line still gets its entry, with an empty mask, so the list
        // matches the big shots of the side one for one.
        _bigshotBlockingTiles.emplace_back(bigShot, tiles);
    }
}

// The list is emptied first, so with no board or no planted tree no tile earns the bonus.
void AIStateScorer::CacheBonusTiles() {
    _bonusTiles.clear();
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    const BoardManager* board = kestrel::Service<BoardManager>::Instance();
    const TilePos tree = board->TreeMapPos();
    if (tree == BoardManager::InvalidMapPos) {
        return;
    }
    for (const TilePos& direction : PawnMovementCalculationHelper::CardinalDirections) {
        if (board->IsDirectionTraversableAndFree(tree, direction)) {
            const TilePos tile = tree + direction;
            _bonusTiles.emplace_back(static_cast<float>(tile.x), static_cast<float>(tile.y));
        }
    }
}

// Only big shots have an entry, so for an ordinary ally, or a null pawn, the search falls through
// to false.
bool AIStateScorer::IsBigShotBlockingTile(const PawnHandler* bigShot, TilePos tile) const {
    for (const auto& [pawn, tiles] : _bigshotBlockingTiles) {
        if (pawn == bigShot) {
            return (tiles & TileBit(tile)) != 0;
        }
    }
    return false;
}

// Exact float comparison works here because both sides are converted from small whole tile
// coordinates.
bool AIStateScorer::IsBonusTile(TilePos tile) const {
    const glm::vec2 point(static_cast<float>(tile.x), static_cast<float>(tile.y));
    return std::find(_bonusTiles.begin(), _bonusTiles.end(), point) != _bonusTiles.end();
}

// Sums the terms independently, so one state can earn several at once. The actor's index must
// address the same pawn in inputState that the simulation moved. Besides the result, the call
// writes the shared _enemyTiles buffer despite being const, so one scorer must not score on two
// threads at the same time.
float AIStateScorer::CalculateScore(const Goals& goals, const AIBoardState& inputState,
                                    const AIBoardState& originalState, int actionTakerIndex) const {
    const AIBoardState::PawnList& pawns = inputState.PawnStates();
    if (actionTakerIndex < 0 || actionTakerIndex >= static_cast<int>(pawns.size())) {
        VirelLog::Error("actionTakerIndex " + std::to_string(actionTakerIndex) +
                        " is out of bounds of inputState.PawnStates.count " + std::to_string(pawns.size()));
        return std::numeric_limits<float>::lowest();
    }
    const AIPawnState& actor = pawns[static_cast<std::size_t>(actionTakerIndex)];
    PawnHandler* actorPawn = actor.PawnInstance;
    if (actorPawn == nullptr) {
        // Every live term reads the pawn; a hand-made entry without one cannot be judged.
        VirelLog::Error("actionTakerIndex " + std::to_string(actionTakerIndex) + " has no live pawn to score for");
        return std::numeric_limits<float>::lowest();
    }
    const AIBoardState::PawnList& original = originalState.PawnStates();
    // The throw-line test is skipped unless one of the two ball weights is set, so BaseScore is
    // paid only alongside them.
    const bool scoresLineOfThrow = goals.LOSToEnemy.TheyHaveBallScore != 0.0f || goals.LOSToEnemy.IHaveBallScore != 0.0f;

    float score = 0.0f;
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        const AIPawnState& other = pawns[i];
        PawnHandler* otherPawn = other.PawnInstance;
        if (other.Team == actor.Team) {
            if (otherPawn == actorPawn) {
                continue;
            }
            // A pass shows as an ally who holds a ball in the simulation while its live pawn does
            // not; an ally who already held one earns nothing. The big shot case comes first, so
            // its action points play no part.
            if (other.HasBall && otherPawn != nullptr && !otherPawn->IsHoldingBall()) {
                if (IsBigShot(otherPawn->CharacterType)) {
                    score += goals.PassToBigShotScore;
                } else if (other.AP <= 0) {
                    score += goals.PassToAllyNoApScore;
                } else {
                    score += goals.PassToAllyWithAPScore;
                }
            }
            if (goals.DontBlockBigShotScore != 0.0f && IsBigShotBlockingTile(otherPawn, actor.MapPos)) {
                score -= goals.DontBlockBigShotScore;
            }
            continue;
        }
        if (other.HP == 0) {
            score += goals.EnemyKOScore;
        }
        if (otherPawn != nullptr) {
            // Damage is live HP minus simulated HP: from 3 down to 1 with a weight of 2 adds 4. A
            // knock-out is paid on top of this, not instead of it.
            score += goals.EnemyDamageScore * static_cast<float>(otherPawn->HP() - other.HP);
            // The line is tested from the tile where the actor ends, not from where its live pawn
            // stands. Both ball bonuses can apply to the same enemy.
            if (scoresLineOfThrow && ThrowHelper::PawnCanHitPawnFromCustomLocation(actorPawn, otherPawn, actor.MapPos)) {
                score += goals.LOSToEnemy.BaseScore;
                if (other.HasBall) {
                    score += goals.LOSToEnemy.TheyHaveBallScore;
                }
                if (actor.HasBall) {
                    score += goals.LOSToEnemy.IHaveBallScore;
                }
            }
        }
        // Locks are matched by index, so both states must list their pawns in the same order.
        // Entries beyond the original list have nothing to compare with and are passed over, and
        // an enemy locked from the start earns nothing.
        if (other.IsLocked && goals.LockEnemyScore != 0.0f && i < original.size() && !original[i].IsLocked) {
            score += goals.LockEnemyScore;
        }
    }

    const DistanceToClosestBallGoal& ballGoal = goals.DistanceToClosestBall;
    // A ball gained in the simulation pays the full closeness weight as if the distance were 0,
    // plus the pick-up score. Without this branch, taking the ball could score less than stopping
    // beside it, because a held ball may be excluded below.
    if (actor.HasBall && !actorPawn->IsHoldingBall()) {
        score += goals.PickedUpBallScore + ballGoal.BaseScore;
    } else if ((!actor.HasBall || !ballGoal.IgnoreIfHoldingBall) && ballGoal.BaseScore != 0.0f &&
               !inputState.StaticBallPositions().empty()) {
        // Standing on a ball needs no path search. Otherwise a path of 5 steps gives a closeness
        // of 1 - 5 / 20 = 0.75, which with a weight of 4 adds 3.
        const float distance = inputState.AnyBallAtPosition(actor.MapPos)
                                   ? 0.0f
                                   : ShortestPath(actor.MapPos, inputState.StaticBallPositions(), actor.Team, false);
        score += Closeness(distance) * ballGoal.BaseScore;
    }

    // The bonus waits until the action points are spent, so a pawn that could still walk away is
    // not paid for passing through.
    if (actor.AP == 0 && IsBonusTile(actor.MapPos)) {
        score += goals.EndOnBonusTile;
    }

    if (goals.DistanceToClosestEnemyScore != 0.0f) {
        _enemyTiles.clear();
        for (const AIPawnState& other : pawns) {
            if (other.Team != actor.Team) {
                _enemyTiles.push_back(other.MapPos);
            }
        }
        // The goal tiles are occupied by the enemies themselves, hence the true for freeGoalTile.
        // With no enemies left the term is 0.
        score += Closeness(ShortestPath(actor.MapPos, _enemyTiles, actor.Team, true)) * goals.DistanceToClosestEnemyScore;
    }

    if (goals.ImproveHeldBallAdvantageScore != 0.0f) {
        // Moving from one ball behind to one ahead is a gain of 1 - (-1) = 2. A loss is clamped to
        // 0, so throwing the ball away is not punished here.
        const int gained = CountHeldBallAdvantage(inputState, actor.Team) - CountHeldBallAdvantage(originalState, actor.Team);
        score += goals.ImproveHeldBallAdvantageScore * static_cast<float>(std::max(0, gained));
    }

    if (goals.EndTurnWithAbilityActiveScore != 0.0f && actor.AbilityActivated) {
        score += goals.EndTurnWithAbilityActiveScore;
    }

    if (inputState.AlterEgoCreated) {
        score += goals.AllyTeamSizeScore;
    }
    if (inputState.SummonAbilityUsed) {
        score += goals.UseSummonAbility;
    }

    if (goals.EndTurnAdjacentToUnshieldedAllies != 0.0f) {
        for (std::size_t i = 0; i < pawns.size(); ++i) {
            const AIPawnState& other = pawns[i];
            if (static_cast<int>(i) == actionTakerIndex || other.Team != actor.Team || other.PawnInstance == nullptr) {
                continue;
            }
            IShield* shield = nullptr;
            if (!other.PawnInstance->TryGetAbilityComponent(shield)) {
                score += goals.EndTurnAdjacentToUnshieldedAllies;
            }
        }
    }

    const CharacterDefAsset* definition = actorPawn->CharacterDefinition();
    // A tie-breaker: small enough to decide between otherwise equal states without outweighing
    // goal weights of ordinary size.
    if (definition != nullptr && definition->PreferToUseAbility && AIHelpers::HasUsedAbility(inputState)) {
        score += 0.001f;
    }
    return score;
}

} // namespace virel
