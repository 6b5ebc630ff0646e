// The board model's read-only queries and pawn registration.
#include <gtest/gtest.h>

#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "tests/support/BoardFixture.h"

namespace {

using virel::BoardManager;
using virel::BoardMovableState;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;
using virel::WorldPos;

// Exercises the board's answers about tiles, pawns and balls on small levels whose results can be
// worked out by hand. Tests load a level, place pawns, balls or markers, and compare the queries
// with exact tiles. Registration has to keep several records in step: the tile's movable state,
// its list of dynamic items and the team mask in Pathfinding::Data. Several expectations also pin
// the scan order, x outer and y inner, because ties and list positions depend on it.
class BoardQueries : public vtest::BoardFixture {};

TEST_F(BoardQueries, PawnLookUpIgnoresOffBoardPositionsAndPrefersThePawnOverABall) {
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{2, 2}}}}));
    PawnHandler* pawn = SpawnPawn({2, 2}, Team::Team1);
    // In the masks' y * 8 + x numbering, (-1, 3) would come out as 23, which is tile (7, 2). The
    // bounds therefore have to be checked on the coordinates and not on a combined index.
    for (TilePos off : {TilePos(-1, 3), TilePos(8, 0), TilePos(3, 8), TilePos(-1, -1)}) {
        EXPECT_EQ(board->GetPawnOnMapPos(off), nullptr) << off.x << "," << off.y;
    }
    ASSERT_EQ(board->GetDynamicItemsOnPos({2, 2}).size(), 2u) << "the ball was registered first";
    // Two items share the tile and the ball comes first, so the look-up has to select by kind
    // instead of taking the first entry.
    EXPECT_EQ(board->GetPawnOnMapPos({2, 2}), pawn);
    EXPECT_NE(board->GetBallOnMapPos({2, 2}), nullptr);
}

TEST_F(BoardQueries, RegisteringAndRemovingAPawnKeepsStateListAndTeamMaskInStep) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* pawn = SpawnPawn({4, 5}, Team::Team2);
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 5}), BoardMovableState::DynamicBlocked);
    // The bit index is y * 8 + x, so (4, 5) is bit 44.
    EXPECT_EQ(virel::Pathfinding::Data.GetPawnPositions(Team::Team2), std::uint64_t{1} << (5 * 8 + 4));
    EXPECT_EQ(virel::Pathfinding::Data.GetPawnPositions(Team::Team1), 0u);

    pawn->SetIsHoldingBall(true);
    // The pawn is read again below, so removal has to take it off the board without destroying the
    // object at once.
    board->RemovePawnFromBoard(pawn);
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 5}), BoardMovableState::Movable);
    EXPECT_EQ(board->GetPawnOnMapPos({4, 5}), nullptr);
    EXPECT_EQ(virel::Pathfinding::Data.GetPawnPositions(Team::Team2), 0u);
    EXPECT_FALSE(pawn->IsHoldingBall()) << "a removed pawn drops the ball";
    EXPECT_NE(board->GetBallOnMapPos({4, 5}), nullptr) << "and it rests on the pawn's tile";
}

TEST_F(BoardQueries, TraversabilityStopsAtEdgesBlocksAndWallsButNotAtPawns) {
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{5, 5}}}, {"GuttersSouth", {{3, 4}}}}));
    SpawnPawn({1, 1}, Team::Team2);
    board->AddKoedVirelToBoard({6, 6}, false);

    EXPECT_FALSE(board->IsDirectionTraversable({0, 3}, {-1, 0}));
    EXPECT_FALSE(board->IsDirectionTraversable({3, 7}, {0, 1}));
    EXPECT_FALSE(board->IsDirectionTraversable({5, 4}, {0, 1})) << "into a blocked tile";
    // A south wall stored on (3, 4) lies on the edge shared with (3, 3), since south points to
    // lower y. Entering (3, 4) sideways from (2, 4) stays possible.
    EXPECT_FALSE(board->IsDirectionTraversable({3, 3}, {0, 1})) << "across the wall south of (3, 4)";
    EXPECT_FALSE(board->IsDirectionTraversable({3, 4}, {0, -1})) << "the wall works both ways";
    EXPECT_TRUE(board->IsDirectionTraversable({2, 4}, {1, 0}));

    EXPECT_TRUE(board->IsDirectionTraversable({1, 0}, {0, 1})) << "a pawn's tile can be entered";
    // The plain query looks at board edges, blocked tiles and walls. The AndFree form also refuses
    // a tile that holds a pawn or the marker.
    EXPECT_FALSE(board->IsDirectionTraversableAndFree({1, 0}, {0, 1}));
    EXPECT_TRUE(board->IsDirectionTraversable({6, 5}, {0, 1})) << "so can the marker's";
    EXPECT_FALSE(board->IsDirectionTraversableAndFree({6, 5}, {0, 1}));
    EXPECT_TRUE(board->IsDirectionTraversableAndFree({2, 2}, {1, 0}));
}

TEST_F(BoardQueries, AdjacentTilesReachDiagonalsOnlyThroughAnOpenNeighbour) {
    ASSERT_TRUE(LoadOpenBoard());
    EXPECT_TRUE(SameTiles(board->GetAdjacentTiles({0, 0}, true), {{0, 1}, {1, 0}, {1, 1}}))
        << Describe(board->GetAdjacentTiles({0, 0}, true));
    EXPECT_TRUE(SameTiles(board->GetAdjacentTiles({0, 0}, false), {{0, 1}, {1, 0}}));
    // An inner diagonal such as (4, 4) can be reached through both (4, 3) and (3, 4), so the
    // second route must not add it again.
    EXPECT_EQ(board->GetAdjacentTiles({3, 3}, true).size(), 8u) << "each tile once";
}

TEST_F(BoardQueries, AdjacentDiagonalSurvivesAWallOnOneOfItsTwoRoutes) {
    // The wall separates (0, 0) from (0, 1), so (0, 1) drops out, while (1, 1) is still reached
    // through (1, 0).
    ASSERT_TRUE(LoadLevel({{"GuttersSouth", {{0, 1}}}}));
    EXPECT_TRUE(SameTiles(board->GetAdjacentTiles({0, 0}, true), {{1, 0}, {1, 1}}))
        << Describe(board->GetAdjacentTiles({0, 0}, true));
}

TEST_F(BoardQueries, ClosestVacantTileRoundsHalvesToEvenAndBreaksTiesInScanOrder) {
    ASSERT_TRUE(LoadOpenBoard());
    // World x and z become tile x and y. Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4;
    // rounding them up would give (3, 4).
    EXPECT_EQ(board->GetClosestVacantTile(WorldPos(2.5f, 0, 3.5f)), TilePos(2, 4));
    EXPECT_EQ(board->GetClosestVacantTile(WorldPos(-0.5f, 0, 9.4f)), TilePos(0, 7)) << "clamped to the board";

    SpawnPawn({2, 4}, Team::Team1);
    // (2, 3), (3, 3) and (3, 4) are equally near (2.5, 3.5); x outer, y inner puts (2, 3) first.
    EXPECT_EQ(board->GetClosestVacantTile(WorldPos(2.5f, 0, 3.5f)), TilePos(2, 3));
    // This leaves (3, 3) and (3, 4) tied in the same column, and the lower y is met first.
    SpawnPawn({2, 3}, Team::Team1);
    EXPECT_EQ(board->GetClosestVacantTile(WorldPos(2.5f, 0, 3.5f)), TilePos(3, 3));
}

TEST_F(BoardQueries, ClosestVacantTileOnAFullBoardIsTheFirstTile) {
    std::vector<std::vector<int>> blocked;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            blocked.push_back({x, y});
        }
    }
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", blocked}}));
    // (0, 0) is also the answer when no tile qualifies, even though it is blocked here, so the
    // result alone does not prove that a tile is vacant.
    EXPECT_EQ(board->GetClosestVacantTile(WorldPos(5.2f, 0, 6.1f)), TilePos(0, 0));
    EXPECT_EQ(board->GetClosestUnblockedTile(WorldPos(5.2f, 0, 6.1f), false), TilePos(0, 0));
}

TEST_F(BoardQueries, ClosestUnblockedTileAcceptsPawnTilesButNotTheMarkerOrThePillar) {
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{4, 4}}}}));
    SpawnPawn({3, 3}, Team::Team2);
    EXPECT_EQ(board->GetClosestUnblockedTile(WorldPos(3.1f, 0, 2.9f), true), TilePos(3, 3));
    // From (3.9, 4.0), tile (3, 4) is 0.9 away, (4, 3) and (4, 5) about 1.005 and (5, 4) 1.1, so
    // no tie is involved.
    EXPECT_EQ(board->GetClosestUnblockedTile(WorldPos(3.9f, 0, 4.0f), false), TilePos(3, 4))
        << "the rounded tile is blocked; (3, 4) is nearest";

    board->AddKoedVirelToBoard({6, 6}, false);
    // The four side neighbours of (6, 6) are equally near at distance 1; with x as the outer loop,
    // (5, 6) is met first.
    EXPECT_EQ(board->GetClosestUnblockedTile(WorldPos(6, 0, 6), false), TilePos(5, 6));
    board->DamagePillarMapPos = TilePos(1, 1);
    EXPECT_EQ(board->GetClosestUnblockedTile(WorldPos(1, 0, 1), false), TilePos(1, 1));
    EXPECT_EQ(board->GetClosestUnblockedTile(WorldPos(1, 0, 1), true), TilePos(0, 1))
        << "the pillar displaces balls";
}

TEST_F(BoardQueries, BallCountsTellObjectsFromBallsInPlay) {
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{1, 1}, {2, 2}}}}));
    PawnHandler* holder = SpawnPawn({5, 5}, Team::Team1);
    holder->SetIsHoldingBall(true);
    // BallCount covers the two ball objects on the board, while TotalBallCount adds the one in the
    // pawn's hands.
    EXPECT_EQ(board->BallCount(), 2);
    EXPECT_EQ(board->TotalBallCount(), 3);

    board->RemoveStaticBallFromBoard(board->GetBallOnMapPos({1, 1}));
    EXPECT_EQ(board->BallCount(), 2) << "the object stays for reuse";
    // One ball still rests on (2, 2) and one is held; the removed object no longer counts as in
    // play.
    EXPECT_EQ(board->TotalBallCount(), 2);
    EXPECT_EQ(board->GetTilesWithStaticBalls().ToList(), (std::vector<TilePos>{{2, 2}}));
}

TEST_F(BoardQueries, MovableTilesAreListedXOuterYInner) {
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{0, 1}}}}));
    SpawnPawn({0, 3}, Team::Team1);
    const std::vector<TilePos> tiles = board->GetAllMovableTiles().ToList();
    ASSERT_EQ(tiles.size(), 62u);
    EXPECT_EQ(tiles[0], TilePos(0, 0));
    EXPECT_EQ(tiles[1], TilePos(0, 2));
    EXPECT_EQ(tiles[2], TilePos(0, 4));
    // Column 0 lacks the blocked tile and the pawn's tile, so it fills indices 0 to 5 and column 1
    // starts at 6.
    EXPECT_EQ(tiles[6], TilePos(1, 0));
}

TEST_F(BoardQueries, SelectingNoneClearsHighlightsAndRepeatedSelectionIsSilent) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* pawn = SpawnPawn({3, 3}, Team::Team1);
    int notices = 0;
    board->OnPawnSelected.Add([&](PawnHandler*) { ++notices; });
    board->SetSelectedCharacter(pawn);
    board->SetSelectedCharacter(pawn);
    EXPECT_EQ(notices, 1);
    board->HighlightMovementTilesForPawn(pawn);
    // Without this check the empty list expected after deselecting would prove nothing.
    ASSERT_FALSE(board->GetHighlightedTiles().empty());
    board->SetSelectedCharacter(nullptr);
    // Going from a pawn to none is a change of selection, so it raises a notice as well.
    EXPECT_EQ(notices, 2);
    EXPECT_TRUE(board->GetHighlightedTiles().empty());
}

} // namespace
