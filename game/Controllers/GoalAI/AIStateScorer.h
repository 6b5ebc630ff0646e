#pragma once
// Scores a simulated end state for the pawn that would act: a weighted sum of
// what the actions gained (damage, knock-outs, passes, pick-ups, locks) and of
// where the pawn ends (lines of throw, closeness to balls and enemies, bonus
// tiles), weighted by the pawn's Goals. The two caches are views of the live
// board that the planner rebuilds before each planning.
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "game/Controllers/GoalAI/Goals.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class AIBoardState;
class PawnHandler;

class AIStateScorer {
public:
    // Path length at which the closeness curves reach 0.
    static constexpr float kClosenessRange = 20.0f;

    static bool IsBigShot(CharacterTypes type);
    // Over the entries holding the ball: +1 for `side`, -1 for the other side.
    static int CountHeldBallAdvantage(const AIBoardState& state, Team side);

    // For each big shot of `side`, in list order, the tiles on its clear throw lines to the enemies.
    void CacheBigshotBlockingTiles(Team side);
    // The free tiles beside a planted tree.
    void CacheBonusTiles();

    // Lowest finite float (logged) for an index outside the state's pawn list.
    float CalculateScore(const Goals& goals, const AIBoardState& inputState, const AIBoardState& originalState,
                         int actionTakerIndex) const;

    // Tiles as a 64-bit mask, bit y * 8 + x.
    const std::vector<std::pair<PawnHandler*, std::uint64_t>>& BigshotBlockingTiles() const {
        return _bigshotBlockingTiles;
    }
    const std::vector<glm::vec2>& BonusTiles() const { return _bonusTiles; }
    bool IsBigShotBlockingTile(const PawnHandler* bigShot, TilePos tile) const;
    bool IsBonusTile(TilePos tile) const;

private:
    std::vector<std::pair<PawnHandler*, std::uint64_t>> _bigshotBlockingTiles;
    std::vector<glm::vec2> _bonusTiles;
    // The enemies' tiles of the state being scored, kept to spare an allocation per state.
    mutable std::vector<TilePos> _enemyTiles;
};

} // namespace virel
