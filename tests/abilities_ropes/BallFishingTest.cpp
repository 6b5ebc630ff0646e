// The fishing line: reeling a held ball from a team-mate or an opponent, the
// refusals, the undo, and a line effect that never strikes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "game/AbilityComponents/BallFishingAbility.h"
#include "game/AbilityComponents/FishingLineHookVFX.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "tests/abilities_ropes/RopesFixture.h"

namespace ropes {
namespace {

using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::BallFishingAbility;

struct FishCase {
    const char* name;
    Layout layout;
    TilePos holder;
};

void PrintTo(const FishCase& c, std::ostream* os) { *os << c.name; }

class BallFishing : public RopesTest, public ::testing::WithParamInterface<FishCase> {};

const FishCase kFishCases[] = {
    {"FromAnOpponent", {{{1, 3}}, {{5, 3}}, {}, {}, {}}, {5, 3}},
    {"FromATeamMate", {{{1, 3}, {4, 3}}, {{6, 6}}, {}, {}, {}}, {4, 3}},
    {"AlongADiagonal", {{{1, 1}}, {{5, 5}}, {}, {}, {}}, {5, 5}},
};

TEST_P(BallFishing, ReelsTheHeldBallIntoThePawnsHands) {
    const FishCase& c = GetParam();
    ASSERT_TRUE(Load(c.layout));
    auto* fishing = Equip<BallFishingAbility>(user, AbilityTypes::BallFishing);
    ASSERT_NE(fishing, nullptr);
    PawnHandler* holder = PawnAt(c.holder);
    ASSERT_NE(holder, nullptr);
    holder->SetIsHoldingBall(true);
    const int balls = board->TotalBallCount();
    user->SetAP(1);
    std::vector<TilePos> announced;
    AbilityEvents::BallFishingTargetChanged.Add(this, [&](TilePos tile) { announced.push_back(tile); });
    std::vector<std::pair<PawnHandler*, PawnHandler*>> fished;
    AbilityEvents::BallFished.Add(this, [&](PawnHandler* a, PawnHandler* b) { fished.emplace_back(a, b); });

    ASSERT_TRUE(fishing->TrySetToggle(true));
    AimAt(fishing, c.holder);
    EXPECT_EQ(fishing->TargetedPawn(), holder);
    EXPECT_EQ(announced, std::vector<TilePos>{c.holder});
    const virel::TileHandler* tile = board->GetTileHandler(c.holder);
    EXPECT_TRUE(holder->PawnTeam == user->PawnTeam ? tile->IsAllySelectionShown() : tile->IsOpponentSelectionShown());

    ASSERT_TRUE(fishing->ConfirmAim());
    EXPECT_EQ(user->AP(), 0);
    EXPECT_FALSE(holder->IsHoldingBall()) << "the holder lets go as the line flies";
    virel::DynamicBallHandler* ball = board->DynamicBallInstance();
    ASSERT_NE(ball, nullptr);
    const glm::vec3 holderAt = holder->transform()->position();
    const glm::vec3 userAt = user->transform()->position();
    float nearestToUser = glm::distance(ball->transform()->position(), userAt);
    bool reachedHolder = false;
    for (int i = 0; i < 600 && board->MovementOnBoardInProgress(); ++i) {
        Frames(1);
        if (ball->gameObject()->activeSelf()) {
            const glm::vec3 p = ball->transform()->position();
            reachedHolder = reachedHolder || glm::distance(glm::vec2(p.x, p.z), glm::vec2(holderAt.x, holderAt.z)) < 0.3f;
            nearestToUser = std::min(nearestToUser, glm::distance(glm::vec2(p.x, p.z), glm::vec2(userAt.x, userAt.z)));
        }
    }
    ASSERT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_TRUE(reachedHolder);
    EXPECT_LT(nearestToUser, 0.5f) << "the hooked ball is carried back along the line";
    EXPECT_TRUE(user->IsHoldingBall());
    EXPECT_FALSE(holder->IsHoldingBall());
    EXPECT_EQ(board->TotalBallCount(), balls);
    ASSERT_EQ(fished.size(), 1u);
    EXPECT_EQ(fished.front(), std::make_pair(user, holder));
    EXPECT_FALSE(fishing->IsToggledOn());
    EXPECT_FALSE(fishing->LineHook()->gameObject()->activeSelf());
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Holders, BallFishing, ::testing::ValuesIn(kFishCases),
                         [](const ::testing::TestParamInfo<FishCase>& info) { return std::string(info.param.name); });

class BallFishingUse : public RopesTest {};

TEST_F(BallFishingUse, APawnWithoutTheBallIsNoTarget) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    auto* fishing = Equip<BallFishingAbility>(user, AbilityTypes::BallFishing);
    const int ap = user->AP();
    ASSERT_TRUE(fishing->TrySetToggle(true));
    AimAt(fishing, {5, 3});
    EXPECT_EQ(fishing->TargetedPawn(), nullptr);
    EXPECT_FALSE(fishing->ConfirmAim());
    EXPECT_TRUE(fishing->IsToggledOn());
    Frames(3);
    EXPECT_EQ(user->AP(), ap);
    EXPECT_FALSE(user->IsHoldingBall());
    EXPECT_EQ(board->SnapShotCount(), 0);
    EXPECT_FALSE(board->MovementOnBoardInProgress());
}

TEST_F(BallFishingUse, AHolderThatLetGoSinceTheAimIsRefusedRatherThanMakingABall) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    auto* fishing = Equip<BallFishingAbility>(user, AbilityTypes::BallFishing);
    PawnHandler* holder = PawnAt({5, 3});
    holder->SetIsHoldingBall(true);
    const int ap = user->AP();
    ASSERT_TRUE(fishing->TrySetToggle(true));
    AimAt(fishing, {5, 3});
    ASSERT_EQ(fishing->TargetedPawn(), holder);
    holder->SetIsHoldingBall(false);
    EXPECT_FALSE(fishing->ConfirmAim());
    Frames(3);
    EXPECT_FALSE(user->IsHoldingBall());
    EXPECT_EQ(user->AP(), ap);
    EXPECT_EQ(board->TotalBallCount(), 0);
}

TEST_F(BallFishingUse, UndoGivesTheBallBackAndThePoints) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    auto* fishing = Equip<BallFishingAbility>(user, AbilityTypes::BallFishing);
    PawnHandler* holder = PawnAt({5, 3});
    holder->SetIsHoldingBall(true);
    const int ap = user->AP();
    ASSERT_TRUE(fishing->TrySetToggle(true));
    AimAt(fishing, {5, 3});
    ASSERT_TRUE(fishing->ConfirmAim());
    ASSERT_TRUE(SettleBoard());
    ASSERT_TRUE(user->IsHoldingBall());
    board->Undo();
    Frames(2);
    EXPECT_TRUE(holder->IsHoldingBall());
    EXPECT_FALSE(user->IsHoldingBall());
    EXPECT_EQ(user->AP(), ap);
    EXPECT_FALSE(fishing->IsToggledOn());
}

TEST_F(BallFishingUse, ALineWithoutAnimationStillDeliversTheBall) {
    engine::Templates::Register("test/MuteLine", engine::Json{{"name", "MuteLine"},
                                                              {"components", {{{"type", "FishingLineHookVFX"}}}}});
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    PawnHandler* holder = PawnAt({5, 3});
    holder->SetIsHoldingBall(true);
    auto* fishing = vtest::GiveAbility<BallFishingAbility>(user);
    engine::Json fields = {{"_lineHookVFX_template", "test/MuteLine"}};
    engine::Archive reader = engine::Archive::Reader(fields, "test");
    fishing->Serialize(reader);
    fishing->Init(user);
    ASSERT_NE(fishing->LineHook(), nullptr);
    ASSERT_TRUE(fishing->TrySetToggle(true));
    AimAt(fishing, {5, 3});
    ASSERT_TRUE(fishing->ConfirmAim());
    ASSERT_TRUE(SettleBoard(120));
    EXPECT_TRUE(user->IsHoldingBall());
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "no animation"));
}

} // namespace
} // namespace ropes
