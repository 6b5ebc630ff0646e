// The two abilities whose whole effect is a buff on their own pawn: the
// charged ball (refusals and hints, the pass that carries the charge, undo)
// and the counter (activated exactly while its buff lasts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AbilityComponents/ChargeBallAbility.h"
#include "game/AbilityComponents/ChargedBallBuff.h"
#include "game/AbilityComponents/CounterAbility.h"
#include "game/AbilityComponents/CounterBuff.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "tests/abilities_rules/RulesFixture.h"

namespace rules {
namespace {

using virel::BaseBuffComponent;

// Row 3 holds three pawns in line: the ability's user on (1, 3), a team-mate on (3, 3) and an
// opponent on (5, 3). The charge tests pass along the first stretch, and the counter tests clear
// (3, 3) to open the whole row.
constexpr const char* kPassingLane = R"({
    "PlayerStartTiles": [[1, 3], [3, 3]],
    "OpponentStartTiles": [[5, 3], [6, 6]],
    "OpponentTeams": [{"Team": ["KidForest", "KidForest"]}],
    "BallTiles": []})";

class ChargeBall : public RulesMatch {
protected:
    // GoogleTest skips the test body after a fatal failure in SetUp, which is why the tests use
    // the pawns and the ability without null checks of their own.
    void SetUp() override {
        RulesMatch::SetUp();
        Open({CharacterTypes::Virel, CharacterTypes::Lu}, kPassingLane);
        charger = At({1, 3});
        mate = At({3, 3});
        ASSERT_TRUE(charger && mate);
        ability = Ability<virel::ChargeBallAbility>(charger, AbilityTypes::ChargeBall);
        ASSERT_NE(ability, nullptr);
        // Adds 1 for the expected pawn and 100 for another, so a count of 1 proves both that the
        // event came once and that it named the charger. One stray event beside it would give 101.
        virel::AbilityEvents::BallCharged.Add([this](PawnHandler* who) { charged += who == charger ? 1 : 100; });
    }

    // The flags are a bit mask, so other buffs on the pawn do not disturb the answer.
    bool Charged(PawnHandler* pawn) const { return (pawn->GetBuffFlags() & BaseBuffComponent::ChargeBall) != 0; }

    PawnHandler* charger = nullptr;
    PawnHandler* mate = nullptr;
    virel::ChargeBallAbility* ability = nullptr;
    int charged = 0;
};

TEST_F(ChargeBall, RefusalsLeaveEverythingAsItWasAndSayWhy) {
    struct Case {
        const char* name;
        bool holdsBall;
        int ap;
        std::string hint;
    };
    // The second row settles the priority: with neither ball nor points, the hint asks for the
    // ball. Each row sets both values, so no row depends on the one before it.
    const Case cases[] = {
        {"no ball", false, 2, "Needs the ball in hand."},
        {"no ball and no points", false, 0, "Needs the ball in hand."},
        {"no points", true, 0, "Not enough action points."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        charger->SetIsHoldingBall(c.holdsBall);
        charger->SetAP(c.ap);
        const int snapshots = board->SnapShotCount();
        EXPECT_FALSE(ability->CanActivate());
        EXPECT_FALSE(ability->TryActivate());
        EXPECT_EQ(ability->GetHintString(), std::optional<std::string>(c.hint));
        EXPECT_EQ(charger->AP(), c.ap);
        EXPECT_EQ(board->SnapShotCount(), snapshots);
        EXPECT_FALSE(Charged(charger));
        EXPECT_FALSE(ability->IsActivated());
    }
    EXPECT_EQ(charged, 0);
}

TEST_F(ChargeBall, ChargingPaysOnceAndASecondChargeIsRefused) {
    charger->HoldBall();
    const int ap = charger->AP();
    EXPECT_EQ(ability->GetHintString(), std::nullopt);
    ASSERT_TRUE(ability->TryActivate());
    EXPECT_EQ(charger->AP(), ap - 1);
    EXPECT_TRUE(Charged(charger));
    EXPECT_TRUE(ability->IsActivated());
    EXPECT_EQ(charged, 1);
    EXPECT_FALSE(ability->TryActivate());
    EXPECT_EQ(charger->AP(), ap - 1);
    EXPECT_EQ(charged, 1);
}

TEST_F(ChargeBall, APassCarriesTheChargeToTheReceiverAndFreesTheAbility) {
    charger->HoldBall();
    ASSERT_TRUE(ability->TryActivate());
    Run(board->ThrowBall(virel::ThrowHelper::MakeAimData({1, 3}, {3, 3}, charger, 1.0f)));
    ASSERT_TRUE(mate->IsHoldingBall()) << "the pass was caught";
    EXPECT_TRUE(Charged(mate));
    EXPECT_FALSE(Charged(charger));
    // Being activated follows the buff on the pawn, so the ability is free again once the charge
    // has travelled on with the ball.
    EXPECT_FALSE(ability->IsActivated());

    // Back in the charger's hands, it charges again.
    charger->SetAPToFull(true);
    // Ball and charge are taken from the mate separately, so that neither stays behind when the
    // charger holds a ball again. The points were refilled first, so a refusal here could not be
    // put down to the price.
    mate->SetIsHoldingBall(false);
    mate->RemoveBuff<virel::ChargedBallBuff>();
    charger->HoldBall();
    EXPECT_TRUE(ability->TryActivate());
}

TEST_F(ChargeBall, UndoUnchargesTheBallAndGivesThePointBack) {
    charger->HoldBall();
    const int ap = charger->AP();
    ASSERT_TRUE(ability->TryActivate());
    // Payment and buff share one snapshot, which is why a single Undo returns the point and
    // removes the charge.
    ASSERT_EQ(board->SnapShotCount(), 1);
    board->Undo();
    Frames(2);
    EXPECT_EQ(charger->AP(), ap);
    EXPECT_TRUE(charger->IsHoldingBall());
    EXPECT_FALSE(Charged(charger));
    EXPECT_FALSE(ability->IsActivated());
    EXPECT_TRUE(ability->CanActivate());
}

TEST_F(ChargeBall, AMissingBuffTemplateRefusesBeforeAnythingIsPaid) {
    expectedErrors.push_back("has no charged-ball buff template");
    // The pawn is about to hold a ball with its points unspent, the state in which the other tests
    // can charge. The template name that leads nowhere is thus the one reason left for a refusal.
    Configure(ability, engine::Json{{"_chargedBallBuffTemplate", "buffs/NoSuchBuff"}});
    charger->HoldBall();
    const int ap = charger->AP();
    EXPECT_FALSE(ability->TryActivate());
    EXPECT_EQ(charger->AP(), ap);
    EXPECT_EQ(board->SnapShotCount(), 0);
}

class Counter : public RulesMatch {
protected:
    void SetUp() override {
        RulesMatch::SetUp();
        Open({CharacterTypes::Virel, CharacterTypes::Lu}, kPassingLane);
        pawn = At({1, 3});
        ASSERT_NE(pawn, nullptr);
        ability = Ability<virel::CounterAbility>(pawn, AbilityTypes::Counter);
        ASSERT_NE(ability, nullptr);
        // Out of the lane between (1, 3) and (5, 3).
        Place(At({3, 3}), {3, 6});
    }
    bool Ready() const { return (pawn->GetBuffFlags() & BaseBuffComponent::CounterBuff) != 0; }

    PawnHandler* pawn = nullptr;
    virel::CounterAbility* ability = nullptr;
};

TEST_F(Counter, ActivatedWhileItsBuffLastsUntilTheTeamsNextTurn) {
    const int ap = pawn->AP();
    ASSERT_TRUE(ability->TryActivate());
    EXPECT_EQ(pawn->AP(), ap - 1);
    EXPECT_TRUE(Ready());
    EXPECT_TRUE(ability->IsActivated());
    EXPECT_FALSE(ability->TryActivate()) << "one counter at a time";
    EXPECT_EQ(pawn->AP(), ap - 1);

    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(Ready()) << "it lasts through the opposing turn";
    // The first turn end hands play to the opponents and the second hands it back to the pawn's
    // team, which is where the buff runs out.
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(Ready());
    EXPECT_FALSE(ability->IsActivated());
    EXPECT_TRUE(ability->TryActivate());
}

TEST_F(Counter, AfterCounteringAHitItCanBeReadiedAgain) {
    ASSERT_TRUE(ability->TryActivate());
    ASSERT_TRUE(EndTurnAndWait());
    PawnHandler* thrower = At({5, 3});
    ASSERT_NE(thrower, nullptr);
    thrower->HoldBall();
    const int throwerHP = thrower->HP();
    Run(board->ThrowBall(virel::ThrowHelper::MakeAimData({5, 3}, {1, 3}, thrower, 1.0f)));
    // The buff may go while the ball is still on its way back to the thrower. Waiting for both
    // conditions keeps the HP check from running early.
    ASSERT_TRUE(RunUntil([&] { return !Ready() && !board->MovementOnBoardInProgress(); }, 1200));
    // The check asks for a loss and leaves its size open, so it does not depend on how much the
    // returned ball hurts.
    EXPECT_LT(thrower->HP(), throwerHP) << "the ball went back at the thrower";
    EXPECT_FALSE(ability->IsActivated());
    EXPECT_TRUE(ability->TryActivate());
}

TEST_F(Counter, UndoRemovesTheCounterAndGivesThePointBack) {
    const int ap = pawn->AP();
    ASSERT_TRUE(ability->TryActivate());
    board->Undo();
    Frames(2);
    EXPECT_EQ(pawn->AP(), ap);
    EXPECT_FALSE(Ready());
    EXPECT_FALSE(ability->IsActivated());
    EXPECT_TRUE(ability->CanActivate());
}

} // namespace
} // namespace rules
