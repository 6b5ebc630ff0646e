// Balls thrown at the edge of the shipped board end on it: the walls around it reach above any flight.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "engine/core/Transform.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::Team;

class BoardEdge : public MatchHarness, public ::testing::WithParamInterface<float> {};

TEST_P(BoardEdge, AFullPowerThrowAtTheEdgeEndsOnTheBoard) {
    AddSaveService();
    save->Lineup() = {virel::CharacterTypes::Virel};
    const engine::Json level = engine::Json::parse(R"({
        "PlayerStartTiles": [[1, 3]],
        "OpponentStartTiles": [[6, 6]],
        "OpponentTeams": [{"Team": ["DummyThreeHP"]}],
        "BallTiles": []})");
    ASSERT_TRUE(LoadMatch(level));
    ASSERT_TRUE(StartMatch());
    PawnHandler* thrower = FirstOf(Team::Team1);
    ASSERT_NE(thrower, nullptr);
    thrower->HoldBall();
    const virel::ThrowAimData aim(thrower, GetParam(), 1.0f, nullptr);
    board->CalculateThrow(aim);
    board->StartCoroutine(board->ThrowBall(aim));
    ASSERT_TRUE(RunUntil([&] { return !thrower->IsHoldingBall(); }, 120)) << "the ball was thrown";
    ASSERT_TRUE(RunUntil([&] { return !board->MovementOnBoardInProgress(); }, 1800)) << "the ball never came to rest";
    // Back in the thrower's hands off a wall, or resting on a tile.
    EXPECT_EQ(board->TotalBallCount(), 1);
    if (!thrower->IsHoldingBall()) {
        ASSERT_EQ(board->BallCount(), 1);
        const virel::TilePos rest = board->GetTilesWithStaticBalls().ToList().front();
        EXPECT_TRUE(rest.x >= 0 && rest.x < 8 && rest.y >= 0 && rest.y < 8);
    }
}

// West, south-west and south: straight at the near edges, and into a corner.
std::string DirectionName(const ::testing::TestParamInfo<float>& info) {
    static const char* const names[] = {"Pi", "OneAndAQuarterPi", "OneAndAHalfPi"};
    return info.index < 3 ? names[info.index] : "Direction" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Directions, BoardEdge,
                         ::testing::Values(std::numbers::pi_v<float>, 1.25f * std::numbers::pi_v<float>,
                                           1.5f * std::numbers::pi_v<float>),
                         DirectionName);

} // namespace
} // namespace vtest
