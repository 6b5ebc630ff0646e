// The HP swap: the exchange for a table of hit-point pairs, the refused
// targets, the undo after the swap and an undo while the projectiles fly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AbilityComponents/HPSwapAbility.h"
#include "tests/abilities_ropes/RopesFixture.h"

namespace ropes {
namespace {

using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::HPSwapAbility;

struct SwapCase {
    const char* name;
    int userHP, userMax, targetHP, targetMax;
    bool valid;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class HPSwap : public RopesTest, public ::testing::WithParamInterface<SwapCase> {};

const SwapCase kSwapCases[] = {
    {"LowPawnTakesAFullOpponentsPoints", 1, 3, 5, 5, true},
    {"HighPawnGivesItsPointsAway", 4, 4, 2, 3, true},
    {"EqualPointsDifferentMaximaSwapBoth", 2, 3, 2, 5, true},
    {"EqualPointsAndMaximaIsNoTarget", 3, 3, 3, 3, false},
};

TEST_P(HPSwap, ExchangesCurrentAndMaximumHitPointsAfterTheProjectiles) {
    const SwapCase& c = GetParam();
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    auto* swap = Equip<HPSwapAbility>(user, AbilityTypes::HPSwap);
    ASSERT_NE(swap, nullptr);
    PawnHandler* target = PawnAt({5, 3});
    user->SetNewHP(c.userMax, c.userHP);
    target->SetNewHP(c.targetMax, c.targetHP);
    const int ap = user->AP();
    std::vector<TilePos> announced;
    AbilityEvents::HPSwapTargetChanged.Add(this, [&](TilePos tile) { announced.push_back(tile); });
    int swapped = 0;
    AbilityEvents::HPSwapped.Add(this, [&](PawnHandler* a, PawnHandler* b) {
        swapped += a == user && b == target ? 1 : 100;
    });

    ASSERT_TRUE(swap->TrySetToggle(true));
    AimAt(swap, {5, 3});
    EXPECT_EQ(swap->TargetedPawn(), target);
    EXPECT_EQ(announced, (std::vector<TilePos>{{5, 3}}));
    EXPECT_TRUE(SelectionShownOn({5, 3}));
    EXPECT_EQ(swap->ValidTarget(), c.valid);
    ASSERT_EQ(swap->ConfirmAim(), c.valid);
    if (!c.valid) {
        Frames(90);
        EXPECT_TRUE(swap->IsToggledOn());
        EXPECT_EQ(user->AP(), ap);
        EXPECT_EQ(board->SnapShotCount(), 0);
        EXPECT_EQ(swapped, 0);
        return;
    }
    EXPECT_FALSE(swap->IsToggledOn());
    EXPECT_EQ(user->AP(), ap - 1);
    EXPECT_EQ(board->SnapShotCount(), 1);
    EXPECT_FALSE(board->MovementOnBoardInProgress()) << "the swap does not hold the board";
    Frames(30);
    EXPECT_EQ(user->HP(), c.userHP) << "nothing changes while the projectiles charge";
    ASSERT_NE(swap->PinkProjectileInstance(), nullptr);
    for (int i = 0; i < 120 && swap->IsSwapping(); ++i) {
        Frames(1);
    }
    EXPECT_EQ(user->HP(), c.targetHP);
    EXPECT_EQ(user->MaxHP(), c.targetMax);
    EXPECT_EQ(target->HP(), c.userHP);
    EXPECT_EQ(target->MaxHP(), c.userMax);
    EXPECT_EQ(swapped, 1);
    EXPECT_TRUE(swap->PinkImpactInstance()->activeSelf());
    Frames(70);
    EXPECT_FALSE(swap->PinkImpactInstance()->activeSelf()) << "impacts are hidden a second later";
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Pairs, HPSwap, ::testing::ValuesIn(kSwapCases),
                         [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

class HPSwapUse : public RopesTest {};

TEST_F(HPSwapUse, AnImmovablePawnCannotBeAimedAt) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    PawnHandler* boss = teams->CreatePawn(virel::CharacterTypes::DummyThreeHP, {3, 5}, Team::Team2, 1, true, false);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(boss->Immovable());
    auto* swap = Equip<HPSwapAbility>(user, AbilityTypes::HPSwap);
    user->SetNewHP(3, 1);
    ASSERT_TRUE(swap->TrySetToggle(true));
    AimAt(swap, {3, 5});
    EXPECT_EQ(swap->TargetedPawn(), nullptr);
    EXPECT_FALSE(swap->ConfirmAim());
    Frames(90);
    EXPECT_EQ(user->HP(), 1);
    EXPECT_EQ(boss->HP(), 3);
}

TEST_F(HPSwapUse, UndoAfterTheSwapRestoresBothPawnsAndThePoints) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    auto* swap = Equip<HPSwapAbility>(user, AbilityTypes::HPSwap);
    PawnHandler* target = PawnAt({5, 3});
    user->SetNewHP(3, 1);
    target->SetNewHP(5, 5);
    const int ap = user->AP();
    ASSERT_TRUE(swap->TrySetToggle(true));
    AimAt(swap, {5, 3});
    ASSERT_TRUE(swap->ConfirmAim());
    Frames(90);
    ASSERT_EQ(user->HP(), 5);
    board->Undo();
    Frames(2);
    EXPECT_EQ(user->HP(), 1);
    EXPECT_EQ(user->MaxHP(), 3);
    EXPECT_EQ(target->HP(), 5);
    EXPECT_EQ(target->MaxHP(), 5);
    EXPECT_EQ(user->AP(), ap);
}

TEST_F(HPSwapUse, AnUndoWhileTheProjectilesFlyCancelsTheExchange) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    auto* swap = Equip<HPSwapAbility>(user, AbilityTypes::HPSwap);
    PawnHandler* target = PawnAt({5, 3});
    user->SetNewHP(3, 1);
    target->SetNewHP(5, 5);
    const int ap = user->AP();
    ASSERT_TRUE(swap->TrySetToggle(true));
    AimAt(swap, {5, 3});
    ASSERT_TRUE(swap->ConfirmAim());
    Frames(20);
    board->Undo();
    Frames(90);
    EXPECT_FALSE(swap->IsSwapping());
    EXPECT_EQ(user->HP(), 1) << "the refunded swap must not land afterwards";
    EXPECT_EQ(target->HP(), 5);
    EXPECT_EQ(user->AP(), ap);
    EXPECT_FALSE(swap->PinkProjectileInstance()->activeSelf());
}

} // namespace
} // namespace ropes
