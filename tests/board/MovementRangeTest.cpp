// The breadth-first range fill, move paths and their ability hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AbilityStubs.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/support/BoardFixture.h"

namespace {

using engine::Json;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

// Checks which tiles a pawn may reach, in what order they are found and which path leads to them.
// Boards are set up from level data, pawns and test abilities, then asked for tiles, paths or
// distances, all of which rest on one stored breadth-first fill. That fill belongs to a pawn,
// start, range and obstacle rule and goes stale with a board change, so several tests alter the
// board between two questions. The struct below is one row of the range table; its last two fields
// may be left out.
struct RangeCase {
    const char* name;
    Json level;
    // Other pawns, placed before the mover. Those of Team1 are the mover's team-mates, since the
    // mover always belongs to Team1.
    std::vector<std::pair<TilePos, Team>> others;
    TilePos mover;
    int range;
    bool ignoreObstacles;
    std::vector<TilePos> expected;
    // A negative x means that no marker is placed.
    TilePos marker{-1, -1};
    // Handed to the board in each case, so the default (-1, -1) stands for a pillar that is on no
    // tile.
    TilePos pillar{-1, -1};
};

class MovementRange : public vtest::BoardFixture {};

TEST_F(MovementRange, TableOfRangeCases) {
    // GuttersSouth on (x, y) closes the edge to (x, y - 1), and GuttersWest closes the edge to (x
    // - 1, y), in both directions. In the corridor row the mover on (3, 4) can leave only through
    // (2, 4): walls close (4, 4) and (3, 5), and the opponent holds (3, 3). Yet (3, 5) is still
    // reached in three steps, by way of (2, 4) and (2, 5).
    const std::vector<RangeCase> cases = {
        {"open board, range 1", Json::object(), {}, {3, 3}, 1, false, {{3, 2}, {3, 4}, {2, 3}, {4, 3}}},
        {"range 0 gives nothing", Json::object(), {}, {3, 3}, 0, false, {}},
        {"corner, range 2", Json::object(), {}, {0, 0}, 2, false, {{0, 1}, {1, 0}, {0, 2}, {1, 1}, {2, 0}}},
        {"an opponent blocks the route through its tile", Json::object(), {{{1, 0}, Team::Team2}}, {0, 0}, 2, false,
         {{0, 1}, {0, 2}, {1, 1}}},
        {"a team-mate is crossed but not offered", Json::object(), {{{1, 0}, Team::Team1}}, {0, 0}, 2, false,
         {{0, 1}, {0, 2}, {1, 1}, {2, 0}}},
        {"a blocked tile is neither crossed nor offered", Json{{"BlockedTiles", {{1, 0}}}}, {}, {0, 0}, 2, false,
         {{0, 1}, {0, 2}, {1, 1}}},
        {"a south wall stops the step across it", Json{{"GuttersSouth", {{3, 4}}}}, {}, {3, 3}, 1, false,
         {{3, 2}, {2, 3}, {4, 3}}},
        {"a south wall works from its own tile too", Json{{"GuttersSouth", {{3, 4}}}}, {}, {3, 4}, 1, false,
         {{3, 5}, {2, 4}, {4, 4}}},
        {"a west wall stops the step across it", Json{{"GuttersWest", {{3, 3}}}}, {}, {3, 3}, 1, false,
         {{3, 2}, {3, 4}, {4, 3}}},
        {"walls around a corner enclose it", Json{{"GuttersWest", {{1, 0}}}, {"GuttersSouth", {{0, 1}}}}, {}, {0, 0}, 3,
         false, {}},
        {"ignoring obstacles crosses opponents and blocks but never ends on them",
         Json{{"BlockedTiles", {{0, 1}}}}, {{{1, 0}, Team::Team2}}, {0, 0}, 2, true, {{0, 2}, {1, 1}, {2, 0}}},
        {"ignoring obstacles still respects walls", Json{{"GuttersWest", {{1, 0}}}}, {}, {0, 0}, 1, true, {{0, 1}}},
        {"the marker is crossed but not ended on", Json::object(), {}, {0, 0}, 2, false,
         {{0, 1}, {0, 2}, {1, 1}, {2, 0}}, {1, 0}},
        {"the pillar is crossed but not ended on", Json::object(), {}, {0, 0}, 2, false,
         {{0, 1}, {0, 2}, {1, 1}, {2, 0}}, {-1, -1}, {1, 0}},
        {"an opponent in a corridor cuts it", Json{{"GuttersWest", {{4, 3}, {4, 4}}}, {"GuttersSouth", {{3, 5}}}},
         {{{3, 3}, Team::Team2}}, {3, 4}, 3, false, {{2, 4}, {1, 4}, {2, 3}, {2, 5}, {0, 4}, {1, 3}, {1, 5}, {2, 2}, {2, 6}, {3, 5}}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each row first tears down the previous
        // board and then builds a new one. The framework's own TearDown closes the last.
        TearDown();
        SetUp();
        ASSERT_TRUE(LoadLevel(c.level));
        for (const auto& [tile, team] : c.others) {
            SpawnPawn(tile, team);
        }
        // The marker goes in before the mover is spawned and the tiles are asked for, so the fill
        // already knows it.
        if (c.marker.x >= 0) {
            board->AddKoedVirelToBoard(c.marker, false);
        }
        board->DamagePillarMapPos = c.pillar;
        PawnHandler* mover = SpawnPawn(c.mover, Team::Team1, c.range);
        const std::vector<TilePos> tiles = board->GetStandardMovementTilesForPawn(mover, c.range, c.ignoreObstacles);
        EXPECT_TRUE(SameTiles(tiles, c.expected)) << "got " << Describe(tiles) << ", expected " << Describe(c.expected);
        for (const TilePos& tile : tiles) {
            EXPECT_NE(tile, c.mover) << "the start is never offered";
        }
    }
}

TEST_F(MovementRange, TilesComeInDiscoveryOrderAndRangeMinusOneIsThePawnsOwn) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* mover = SpawnPawn({3, 3}, Team::Team1, 1);
    // Neighbours are tried in the order y - 1, y + 1, x - 1, x + 1. The vectors are compared
    // directly, so a change to that order fails here.
    const std::vector<TilePos> expected = {{3, 2}, {3, 4}, {2, 3}, {4, 3}};
    // The pawn's range is 1, so -1 has to give the four neighbours.
    EXPECT_EQ(board->GetStandardMovementTilesForPawn(mover, {3, 3}, -1, false), expected);
}

TEST_F(MovementRange, BonusRingHoldsTheTilesOnlyTheExtraRangeReaches) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* mover = SpawnPawn({3, 3}, Team::Team1, 2);
    vtest::TestSpeedBuff* buff = vtest::GiveAbility<vtest::TestSpeedBuff>(mover);
    std::vector<TilePos> bonus;
    const std::vector<TilePos> tiles = board->GetFinalMovementTilesForPawn(mover, buff, bonus);
    // Within two steps lie 4 + 8 = 12 tiles. The ring at distance 3 also has 4 * 3 = 12, and from
    // (3, 3) all of them fit on the board.
    EXPECT_EQ(tiles.size(), 12u);
    ASSERT_EQ(bonus.size(), 12u) << Describe(bonus);
    for (const TilePos& tile : bonus) {
        EXPECT_EQ(std::abs(tile.x - 3) + std::abs(tile.y - 3), 3) << tile.x << "," << tile.y;
    }
    // (3, 6) is three steps away, beyond the pawn's own range of 2. The path is found only because
    // the reach with the buff still applies after the tiles were asked for.
    const std::optional<std::vector<TilePos>> path = board->GetPathFromPawnToTile(mover, {3, 6});
    ASSERT_TRUE(path.has_value()) << "the move that follows finds a path to a bonus tile";
    // Three steps make four entries, as the path includes the start tile.
    EXPECT_EQ(path->size(), 4u);
    EXPECT_EQ(path->front(), TilePos(3, 3));
    EXPECT_EQ(path->back(), TilePos(3, 6));
}

TEST_F(MovementRange, BonusTilesStayReachableWhenTheBoardChangesBeforeTheMove) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* mover = SpawnPawn({3, 3}, Team::Team1, 2);
    vtest::TestSpeedBuff* buff = vtest::GiveAbility<vtest::TestSpeedBuff>(mover);
    std::vector<TilePos> bonus;
    board->GetFinalMovementTilesForPawn(mover, buff, bonus);
    // The new pawn stands far from the route. It matters only because a board change makes the
    // stored fill stale and forces a new one.
    SpawnPawn({0, 0}, Team::Team2);
    EXPECT_TRUE(board->GetPathFromPawnToTile(mover, {3, 6}).has_value())
        << "the refill after the change keeps the longer reach";
}

TEST_F(MovementRange, AugmentedTilesJoinTheStandardOnesWithoutRepeats) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* mover = SpawnPawn({3, 3}, Team::Team1, 1);
    vtest::TestAugmentation* jump = vtest::GiveAbility<vtest::TestAugmentation>(mover);
    // (3, 4) is already a standard tile and must not appear twice; (6, 6) is new and goes to the
    // end.
    jump->tiles = {{3, 4}, {6, 6}};
    const std::vector<TilePos> expected = {{3, 2}, {3, 4}, {2, 3}, {4, 3}, {6, 6}};
    EXPECT_EQ(board->GetFinalMovementTilesForPawn(mover, 1), expected);
    // The second argument counts moves: 2 moves of range 1 reach 12 tiles, and the jump adds (6,
    // 6) for 13.
    EXPECT_EQ(board->GetFinalMovementTilesForPawn(mover, 2).size(), 13u) << "moves multiply the range";
}

TEST_F(MovementRange, PathTakesTheFirstNeighbourInDirectionOrderAmongEqualRoutes) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* mover = SpawnPawn({3, 3}, Team::Team1, 2);
    // Both (3, 4) and (4, 3) lead to (4, 4) in two steps. y + 1 is tried before x + 1, so the path
    // goes through (3, 4); in the same way y - 1 wins over x - 1 below.
    const std::vector<TilePos> viaSouthFirst = {{3, 3}, {3, 4}, {4, 4}};
    EXPECT_EQ(board->GetPathFromPawnToTile(mover, {4, 4}), viaSouthFirst);
    const std::vector<TilePos> viaNorthFirst = {{3, 3}, {3, 2}, {2, 2}};
    EXPECT_EQ(board->GetPathFromPawnToTile(mover, {2, 2}), viaNorthFirst);
    EXPECT_FALSE(board->GetPathFromPawnToTile(mover, {6, 6}).has_value()) << "out of range";
}

TEST_F(MovementRange, PathingTraversalReplacesRangeAndObstacleRule) {
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{4, 3}}}}));
    PawnHandler* mover = SpawnPawn({3, 3}, Team::Team1, 1);
    // Two things stand in the way: the tile is two steps off with a range of 1, and (4, 3) between
    // them is blocked.
    EXPECT_FALSE(board->GetPathFromPawnToTile(mover, {5, 3}).has_value());
    vtest::GiveAbility<vtest::TestTraversal>(mover);
    // With the ability both limits give way at once, and the path runs straight over the blocked
    // tile.
    const std::vector<TilePos> straight = {{3, 3}, {4, 3}, {5, 3}};
    EXPECT_EQ(board->GetPathFromPawnToTile(mover, {5, 3}), straight);
}

TEST_F(MovementRange, PathAndDistanceNeverAnswerFromAStaleFill) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* mover = SpawnPawn({3, 3}, Team::Team1, 3);
    const std::vector<TilePos> straight = {{3, 3}, {4, 3}, {5, 3}};
    ASSERT_EQ(board->GetPathFromPawnToTile(mover, {5, 3}), straight);
    EXPECT_EQ(board->GetPathDistance(mover, {3, 3}, {6, 3}), 3);

    PawnHandler* opponent = SpawnPawn({4, 3}, Team::Team2);
    // The shortest detour is (3, 4), (4, 4), (5, 4), (5, 3), one step more than the range of 3.
    EXPECT_EQ(board->GetPathFromPawnToTile(mover, {5, 3}), std::nullopt) << "the way round takes 4 steps";
    // The result is 3 + 1 and not the length of the detour, so callers can read anything above the
    // range as out of reach.
    EXPECT_EQ(board->GetPathDistance(mover, {3, 3}, {6, 3}), 4) << "unreached: range + 1";

    board->RemovePawnFromBoard(opponent);
    EXPECT_EQ(board->GetPathFromPawnToTile(mover, {5, 3}), straight);

    board->RegisterObstacle({4, 3});
    EXPECT_EQ(board->GetPathFromPawnToTile(mover, {5, 3}), std::nullopt);
    board->DeRegisterObstacle({4, 3}, false);
    EXPECT_EQ(board->GetPathFromPawnToTile(mover, {5, 3}), straight);

    // The path query just before left a fill for exactly this pawn, start, range and rule. Asking
    // with other values would not test the board change that follows.
    EXPECT_FALSE(board->MovementCalculator().IsMatrixDirty(mover, {3, 3}, 3, false));
    SpawnPawn({0, 7}, Team::Team2);
    EXPECT_TRUE(board->MovementCalculator().IsMatrixDirty(mover, {3, 3}, 3, false))
        << "any change to the board dirties the fill";
}

TEST_F(MovementRange, WallLookUpAnswersOnlyForNeighbours) {
    // The wall lies between (2, 3) and (2, 2), so the step refused below crosses it while the step
    // to (3, 2) does not.
    ASSERT_TRUE(LoadLevel({{"GuttersSouth", {{2, 3}}}}));
    virel::PawnMovementCalculationHelper& calculator = board->MovementCalculator();
    EXPECT_TRUE(calculator.CellTravelPossible({2, 2}, {3, 2}));
    EXPECT_FALSE(calculator.CellTravelPossible({2, 2}, {2, 3}));
    // A wall is an ordinary "no". Only questions about cells that are not neighbours are logged,
    // which the next three calls do once each.
    EXPECT_TRUE(_log.errors().empty());

    EXPECT_FALSE(calculator.CellTravelPossible({2, 2}, {4, 2}));
    EXPECT_FALSE(calculator.CellTravelPossible({2, 2}, {1, 1})) << "a diagonal is no step";
    EXPECT_FALSE(calculator.CellTravelPossible({0, 0}, {5, -5}));
    EXPECT_EQ(_log.errors().size(), 3u);

    EXPECT_FALSE(calculator.CellTravelPossible({3, 3}, {3, 3}));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(),
                                   "Checking travel between cells --> Same address supplied as START and END cell: (3, 3)"));
    // Range 3 covers at most 4 + 8 + 12 = 24 tiles, with the start left out.
    EXPECT_EQ(virel::PawnMovementCalculationHelper::GetMaxArraySizeForMovement(3), 24);
}

} // namespace
