// The board keeps the path-search masks in step with what stands on it: the
// list-based search over the live board and the mask search agree.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Pathfinding/AStarPathFinder.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/Pathfinding/PathfindingTester.h"
#include "tests/support/BoardFixture.h"

namespace {

using engine::Json;
using virel::AStarPathFinder;
using virel::Pathfinding;
using virel::Team;
using virel::TilePos;

// Checks that two separate searches give the same answers while a live board changes. The fixture
// loads a level and places pawns, which updates both the items on the board and the shared masks
// behind Pathfinding. Queries then go to AStarPathFinder, which is handed the board itself, and to
// Pathfinding, which is not and answers from its masks. A difference in reachability or length
// therefore means the two records have drifted apart. A level has to be loaded before pawns are
// spawned or searches are run.
class BoardPathAgreement : public vtest::BoardFixture {};

TEST_F(BoardPathAgreement, ListSearchAndMaskSearchGiveTheSameDistancesOnRandomBoards) {
    std::mt19937 random(77);
    std::uniform_int_distribution<int> coordinate(0, 7);
    std::bernoulli_distribution coin(0.18);
    int compared = 0;
    for (int round = 0; round < 30; ++round) {
        // gtest has already run SetUp once, so a round first undoes the previous setup and then
        // builds a fresh board. The last board is left for gtest's own TearDown.
        TearDown();
        SetUp();
        Json blocked = Json::array();
        Json south = Json::array();
        Json west = Json::array();
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                // A tile gets at most one feature, because a later draw happens only when the
                // earlier ones fail. Blocked tiles come up with chance 0.18, south walls with 0.82
                // * 0.18, about 0.15, and west walls with about 0.12.
                if (coin(random)) {
                    blocked.push_back({x, y});
                } else if (coin(random)) {
                    south.push_back({x, y});
                } else if (coin(random)) {
                    west.push_back({x, y});
                }
            }
        }
        ASSERT_TRUE(LoadLevel({{"BlockedTiles", blocked}, {"GuttersSouth", south}, {"GuttersWest", west}}));
        for (int i = 0; i < 8; ++i) {
            const TilePos tile(coordinate(random), coordinate(random));
            // A spawned pawn makes its tile DynamicBlocked, so this test rejects repeated
            // coordinates as well as blocked tiles. A round may therefore hold fewer than eight
            // pawns.
            if (board->GetBoardMovableStateForTile(tile) == virel::BoardMovableState::Movable) {
                SpawnPawn(tile, i % 2 == 0 ? Team::Team1 : Team::Team2);
            }
        }
        for (int query = 0; query < 40; ++query) {
            const TilePos from(coordinate(random), coordinate(random));
            const TilePos to(coordinate(random), coordinate(random));
            if (from == to || board->GetBoardMovableStateForTile(from) == virel::BoardMovableState::StaticBlocked) {
                continue;
            }
            const Team team = query % 2 == 0 ? Team::Team1 : Team::Team2;
            // The periods 2 and 3 combine over six queries, so both teams are tried with and
            // without ignoreLast: query 0 is Team1 with it, query 3 is Team2 with it.
            const bool ignoreLast = query % 3 == 0;
            int distance = 0;
            const bool maskFound = Pathfinding::TryCalculateDistance(from, to, team, distance, ignoreLast);
            const AStarPathFinder::PathResult list = AStarPathFinder::FindPath(*board, from, to, team, ignoreLast);
            // A start on an opponent's tile is blocked for the mask search only; those queries are not comparable.
            const virel::PawnHandler* onStart = board->GetPawnOnMapPos(from);
            if (onStart != nullptr && onStart->PawnTeam != team) {
                continue;
            }
            ASSERT_EQ(list.reachedTarget, maskFound) << "round " << round << " " << from.x << "," << from.y << " -> "
                                                     << to.x << "," << to.y;
            if (maskFound) {
                ASSERT_TRUE(list.path.has_value());
                // The list leaves out the start tile and ends on the goal, so its size equals the
                // number of steps.
                EXPECT_EQ(static_cast<int>(list.path->size()), distance);
                EXPECT_EQ(list.path->back(), to);
            } else {
                EXPECT_FALSE(list.path.has_value());
            }
            ++compared;
        }
    }
    // 30 rounds of 40 queries make 1200 attempts. This floor stops the test from passing when the
    // skips above swallow most of them.
    EXPECT_GT(compared, 600);
}

TEST_F(BoardPathAgreement, MovesOfPawnsAndObstaclesReachTheMasks) {
    ASSERT_TRUE(LoadOpenBoard());
    virel::PawnHandler* wall = SpawnPawn({1, 0}, Team::Team2);
    int distance = 0;
    // With an opponent on (1, 0) the shortest way is (0, 1), (1, 1), (2, 1), (2, 0), four steps
    // against two when the tile is open.
    ASSERT_TRUE(Pathfinding::TryCalculateDistance({0, 0}, {2, 0}, Team::Team1, distance, false));
    EXPECT_EQ(distance, 4);
    board->RemovePawnFromBoard(wall);
    ASSERT_TRUE(Pathfinding::TryCalculateDistance({0, 0}, {2, 0}, Team::Team1, distance, false));
    EXPECT_EQ(distance, 2);
    board->RegisterObstacle({1, 0});
    ASSERT_TRUE(Pathfinding::TryCalculateDistance({0, 0}, {2, 0}, Team::Team1, distance, false));
    EXPECT_EQ(distance, 4);
    board->DeRegisterObstacle({1, 0}, false);
    ASSERT_TRUE(Pathfinding::TryCalculateDistance({0, 0}, {2, 0}, Team::Team1, distance, false));
    EXPECT_EQ(distance, 2);
}

TEST_F(BoardPathAgreement, TheDeveloperTesterRunsTheConfiguredSearch) {
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{1, 0}}}}));
    engine::GameObject* object = engine::GameObject::Create("Tester");
    auto* tester = object->AddComponent<virel::PathfindingTester>();
    Json fields{{"_from", {0, 0}}, {"_to", {2, 0}}, {"_team", 0}};
    engine::Archive reader = engine::Archive::Reader(fields, "tester");
    // The reader fills the component's fields by their serialized names, so this has to come
    // before Run.
    tester->Serialize(reader);
    ASSERT_TRUE(tester->Run());
    EXPECT_EQ(tester->LastPath().size(), 4u);
    EXPECT_EQ(tester->LastPath().back(), TilePos(2, 0));
}

} // namespace
