// The gamepad's tile cursor: which neighbour a stick direction picks, the cone
// search past tiles it may not stand on, and a walk over a real walled board
// that only ever lands on the pawn's reachable tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Controllers/GamepadCursor.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::GamepadCursor;
using virel::TilePos;

glm::vec2 Degrees(float angle) {
    const float radians = glm::radians(angle);
    return {std::cos(radians), std::sin(radians)};
}

class GamepadCursorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cursor = engine::GameObject::Create("Cursor")->AddComponent<GamepadCursor>();
    }
    // Rows top first, '.' a valid tile, '#' not, as the board is seen from above (y up).
    void Valid(const std::vector<std::string>& rows) {
        cursor->ClearValidPositions();
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            for (int x = 0; x < static_cast<int>(rows[row].size()); ++x) {
                if (rows[row][x] == '.') {
                    cursor->AddValidPosition({x, static_cast<int>(rows.size()) - 1 - row});
                }
            }
        }
    }
    GamepadCursor* cursor = nullptr;
};

TEST_F(GamepadCursorTest, ADirectionPicksOneOfEightNeighboursWithHalvesToTheEvenSector) {
    struct Case {
        float angle;  // counter-clockwise from +x
        TilePos offset;
    };
    const Case cases[] = {{90, {0, 1}},     {0, {1, 0}},      {-90, {0, -1}},   {180, {-1, 0}},  {45, {1, 1}},
                          {135, {-1, 1}},   {-135, {-1, -1}}, {-45, {1, -1}},   {80, {0, 1}},    {10, {1, 0}},
                          {67.5f, {0, 1}},  {22.5f, {1, 0}},  {112.5f, {0, 1}}, {157.5f, {-1, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(GamepadCursor::AdjacentOffset(GamepadCursor::AdjacentIndex(Degrees(c.angle))), c.offset)
            << c.angle << " degrees";
    }
}

TEST_F(GamepadCursorTest, PositionsStayOnTheBoardAndTheObjectStandsOnTheTile) {
    cursor->SetPosition({9, -3});
    EXPECT_EQ(cursor->GetPosition(), TilePos(7, 0));
    EXPECT_EQ(cursor->transform()->position(), glm::vec3(7, 0, 0));
    cursor->AddValidPosition({8, 0});  // off the board: ignored
    EXPECT_EQ(cursor->ValidPositionsMask(), 0u);
}

TEST_F(GamepadCursorTest, MovesOnlyOntoValidTilesAndSearchesTheConeBeyondAGap) {
    Valid({"........",
           "........",
           ".#......",
           "........",
           "........",
           "........",
           ".#......",
           "........"});
    cursor->SetPosition({0, 5});
    EXPECT_FALSE(cursor->TryMoveToAdjacent({1, 0})) << "the tile to the right is not valid";
    EXPECT_EQ(cursor->GetPosition(), TilePos(0, 5));
    EXPECT_TRUE(cursor->TryMove({1, 0})) << "the cone finds the nearest tile past it";
    EXPECT_EQ(cursor->GetPosition(), TilePos(2, 5)) << "straight along the stick beats both diagonals";

    cursor->SetPosition({1, 0});
    EXPECT_TRUE(cursor->TryMove({0, 1}));
    EXPECT_EQ(cursor->GetPosition(), TilePos(1, 2)) << "over the gap at (1, 1)";

    Valid({"#.......", "########", "########", "########", "########", "########", "########", "########"});
    cursor->SetPosition({1, 7});
    EXPECT_FALSE(cursor->TryMove({-1, 0})) << "nothing valid inside the cone";
    EXPECT_EQ(cursor->GetPosition(), TilePos(1, 7));
    EXPECT_FALSE(cursor->TryMove({0, -1}));
}

class GamepadCursorOnBoard : public MatchHarness {};

TEST_F(GamepadCursorOnBoard, WalkingTheStickOverAWalledBoardOnlyLandsOnReachableTiles) {
    AddSaveService();
    ASSERT_TRUE(LoadMatchAsset("WalledCorridors"));
    ASSERT_TRUE(StartMatch());
    virel::PawnHandler* pawn = FirstOf(virel::Team::Team1);
    ASSERT_NE(pawn, nullptr);
    const std::vector<TilePos> reachable = board->GetFinalMovementTilesForPawn(pawn, 1);
    ASSERT_FALSE(reachable.empty());
    auto* cursor = engine::GameObject::Create("Cursor")->AddComponent<GamepadCursor>();
    for (const TilePos& tile : reachable) {
        cursor->AddValidPosition(tile);
    }
    cursor->SetPosition(reachable.front());
    int moves = 0;
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f, 45.0f, 135.0f, 225.0f, 315.0f}) {
        for (int step = 0; step < 8; ++step) {
            if (!cursor->TryMove(Degrees(angle))) {
                break;
            }
            ++moves;
            EXPECT_NE(std::find(reachable.begin(), reachable.end(), cursor->GetPosition()), reachable.end())
                << "landed on (" << cursor->GetPosition().x << ", " << cursor->GetPosition().y << ")";
        }
    }
    EXPECT_GT(moves, 0);
}

} // namespace
} // namespace vtest
