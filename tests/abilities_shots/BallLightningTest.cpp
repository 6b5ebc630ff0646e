// Ball lightning: switching it on, its tethers, the strike on every other
// ball holder at the charged throw's first hit, and the computer player's
// simulation of it agreeing with real throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/AbilityComponents/BallLightningAbility.h"
#include "game/AbilityComponents/TetherVFX.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/BoardItems/CharacterBallHandler.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "tests/abilities_shots/ShotsMatch.h"

namespace vtest {
namespace {

using virel::AbilityTypes;
using virel::BallLightningAbility;
using virel::PawnHandler;
using virel::TilePos;
using virel::ToText;

// The heroine throws from (1, 3) at a kid on (3, 3); an ally waits on (0, 7), another kid on (6, 7).
class Lightning : public ShotsMatch {
protected:
    // The thrower holds the ball and has 2 action points, the smallest count in these tests that
    // lets the ability be switched on: its cost is 1 and the throw needs a point of its own. Tests
    // that check points start from that 2.
    void SetUp() override {
        ShotsMatch::SetUp();
        ShotsLayout layout;
        layout.players = {{1, 3}, {0, 7}};
        layout.opponents = {{3, 3}, {6, 7}};
        ASSERT_TRUE(Start(layout));
        thrower = At({1, 3});
        ally = At({0, 7});
        target = At({3, 3});
        far = At({6, 7});
        ability = Equip<BallLightningAbility>(thrower, AbilityTypes::BallLightning);
        ASSERT_NE(ability, nullptr);
        ASSERT_EQ(ability->APCost(), 1);
        thrower->HoldBall();
        thrower->SetAP(2);
        AddGroundAndEastWall();
        // Adding the comparison counts 1 for a throw by the heroine and 0 for one by another pawn.
        // The handler captures the fixture and is registered under it, which is the key TearDown
        // uses to remove it.
        board->OnPawnThrowBallComplete.Add(this, [this](PawnHandler* who) { throwsCompleted += who == thrower; });
    }
    // GoogleTest runs TearDown even when an assertion in SetUp failed, so the board may be null
    // here. The handler goes before the base class tears the match down.
    void TearDown() override {
        if (board != nullptr) board->OnPawnThrowBallComplete.RemoveAll(this);
        ShotsMatch::TearDown();
    }

    // A real throw from the heroine, run until it is over and nothing moves.
    bool Throw(float angle) {
        // The count is taken before the coroutine starts, so a completion is noticed however early
        // it comes, and a test may throw more than once.
        const int before = throwsCompleted;
        board->StartCoroutine(board->ThrowBall(virel::ThrowAimData(thrower, angle, 1.0f, nullptr)));
        // Both conditions are needed, because pawns can still be moving after the throw is
        // reported complete. Callers assert the result, so a throw that does not settle within the
        // bound fails the test there.
        return RunUntil([&] { return throwsCompleted > before && !board->MovementOnBoardInProgress(); }, 1200);
    }

    PawnHandler* thrower = nullptr;
    PawnHandler* ally = nullptr;
    PawnHandler* target = nullptr;
    PawnHandler* far = nullptr;
    BallLightningAbility* ability = nullptr;
    int throwsCompleted = 0;
};

// Each refused row breaks just one condition: the first has the ball but one point, the last has
// two points but no ball. That ties each hint to its own cause.
TEST_F(Lightning, SwitchingOnNeedsTheBallAndMorePointsThanTheCost) {
    struct Case {
        const char* name;
        int ap;
        bool holding;
        bool canSwitch;
        const char* hint;  // null: no hint
    };
    const std::vector<Case> cases = {
        {"one point: the throw needs its own", 1, true, false, "Not enough action points."},
        {"two points and the ball", 2, true, true, nullptr},
        {"no ball", 2, false, false, "Needs the ball in hand."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        thrower->SetAP(c.ap);
        thrower->SetIsHoldingBall(c.holding);
        EXPECT_EQ(ability->CanToggleOn(), c.canSwitch);
        const std::optional<std::string> hint = ability->GetHintString();
        EXPECT_EQ(hint.has_value(), c.hint != nullptr);
        // Both sides are checked because the expectation above does not stop the test: after a
        // mismatch, either the optional would be empty or the expected text null.
        if (hint && c.hint) {
            EXPECT_EQ(*hint, c.hint);
        }
        EXPECT_EQ(ability->TrySetToggle(true), c.canSwitch);
        EXPECT_EQ(thrower->AP(), c.ap) << "switching on spends nothing";
        EXPECT_EQ(ability->IsToggledOn(), c.canSwitch);
        // The ability is switched off again so the next row starts from the same state. In the
        // refused rows it is off already.
        ability->TrySetToggle(false);
    }
}

// The target takes its ball before the switch and the far kid after it, so the test covers both
// ways a tether appears: at switching on, and at a later refresh.
TEST_F(Lightning, TethersRunToEveryOtherHeldBallWhileOn) {
    target->HoldBall();
    ASSERT_TRUE(ability->TrySetToggle(true));
    virel::TetherVFX* toTarget = ability->TetherFor(target);
    ASSERT_NE(toTarget, nullptr);
    EXPECT_TRUE(toTarget->gameObject()->activeSelf());
    EXPECT_EQ(toTarget->From(), thrower->GetCharacterBallHandler()->gameObject());
    EXPECT_EQ(toTarget->To(), target->GetCharacterBallHandler()->gameObject());
    // The far kid holds no ball yet, so asking for its tether gives null, not an inactive object.
    EXPECT_EQ(ability->TetherFor(far), nullptr);
    EXPECT_NE(target->GetCharacterBallHandler()->CustomFX(), nullptr) << "held balls glow";

    // A new holder is tethered at the next pawn selection.
    far->HoldBall();
    board->SetSelectedCharacter(ally);
    ASSERT_NE(ability->TetherFor(far), nullptr);
    EXPECT_EQ(ability->TetherCount(), 2);
    // The trace object is looked at after two frames, unlike the tether's own object, which is
    // already active right after switching on.
    Frames(2);
    ASSERT_NE(toTarget->TraceObject(), nullptr);
    EXPECT_TRUE(toTarget->TraceObject()->activeSelf());

    // Switching off hides the tethers but does not forget them: the far kid's is still found
    // through TetherFor below and is merely inactive.
    ability->TrySetToggle(false);
    EXPECT_FALSE(toTarget->gameObject()->activeSelf());
    EXPECT_FALSE(ability->TetherFor(far)->gameObject()->activeSelf());
    EXPECT_EQ(target->GetCharacterBallHandler()->ShownFX(), target->GetCharacterBallHandler()->StandardFX())
        << "the glow is taken off again";
}

// The snapshot is pushed while the ability is off, so undoing returns to that state. The points
// read 2 before and after, since switching on spent none that would have to be refunded.
TEST_F(Lightning, AnUndoSwitchesItOffAndGivesNothingBack) {
    board->PushNewUndoSnapShot();
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->Undo();
    Frames(1);
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_EQ(thrower->AP(), 2);
    EXPECT_TRUE(thrower->IsHoldingBall());
}

TEST_F(Lightning, TheThrowEffectsAreTheAbilitysOnlyForAChargedThrow) {
    engine::GameObject* trail = nullptr;
    engine::AudioEvent sound;
    virel::Pool<engine::ParticleSystem>* pool = nullptr;
    // The same queries are made twice, after a pre-throw call with the ability off and after one
    // with it on. A false answer means that the ability offers no effect of its own for this
    // throw.
    ability->OnPreThrow();
    EXPECT_FALSE(ability->TryGetBallTrailInstance(trail));
    EXPECT_FALSE(ability->TryGetThrowAudioEvent(sound));
    EXPECT_FALSE(ability->TryGetBallHitVFXPool(true, pool));

    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->OnPreThrow();
    EXPECT_TRUE(ability->TryGetBallTrailInstance(trail));
    EXPECT_NE(trail, nullptr);
    EXPECT_TRUE(ability->TryGetThrowAudioEvent(sound));
    EXPECT_TRUE(ability->TryGetCriticalThrowAudioEvent(sound));
    EXPECT_TRUE(ability->TryGetBallHitVFXPool(true, pool));
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->TemplateIsValid()) << pool->ValidationMessage();
    // The flag tells the first hit from a later one. The impact pool and the damage sound are
    // offered for the first hit alone, while the trail and throw sounds do not depend on it.
    EXPECT_FALSE(ability->TryGetBallHitVFXPool(false, pool));
    EXPECT_TRUE(ability->TryGetHitDamageAudioEvent(true, sound));
    EXPECT_FALSE(ability->TryGetHitDamageAudioEvent(false, sound));
}

// The target holds a ball so that a strike would have somebody to hurt. With no pawn hit, the
// points go from 2 to 1 for the throw, the hit points stay at 5, and the ability still switches
// off.
TEST_F(Lightning, AChargedThrowThatHitsNobodyCostsNothingExtraAndEndsOff) {
    target->HoldBall();
    ASSERT_TRUE(ability->TrySetToggle(true));
    // North, away from every pawn.
    ASSERT_TRUE(Throw(1.5707964f));
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_EQ(thrower->AP(), 1) << "only the throw's own point";
    for (PawnHandler* pawn : {ally, target, far}) EXPECT_EQ(pawn->HP(), 5);
}

// ---- One table for the real throw and the simulation ----------------------------------------

struct StrikeCase {
    const char* name;
    bool targetHolds;
    bool allyHolds;
    bool farHolds;
    bool farInvulnerable;
    int farHP;
};

// GoogleTest prints a failing parameter through this operator and so shows the case's name. It has
// to live in the namespace of StrikeCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const StrikeCase& c) { return out << c.name; }

// The fixture already derives from a GoogleTest test class, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second test base.
class LightningAgreement : public Lightning, public ::testing::WithParamInterface<StrikeCase> {};

// The simulation is computed first and the real throw made afterwards from the same position. The
// order matters because the real throw changes the board that the simulation was copied from.
TEST_P(LightningAgreement, TheSimulationEndsWhereTheRealThrowEnds) {
    const StrikeCase& c = GetParam();
    if (c.targetHolds) target->HoldBall();
    if (c.allyHolds) ally->HoldBall();
    if (c.farHolds) far->HoldBall();
    far->IsInvulnerable = c.farInvulnerable;
    if (c.farHP != 5) far->SetNewHP(5, c.farHP);
    ASSERT_TRUE(ability->TrySetToggle(true));

    // The planner's part of a primed shot: the throw's point, the ball leaving the hand and the
    // hit's own damage, on a fresh copy; then the ability's simulation.
    virel::AIBoardState planned;
    // The copy is taken after the balls, the hit points and the switch are set, so it holds what
    // the real throw will start from.
    planned.PopulateFromBoard();
    int actor = -1;
    virel::AIBoardState thrown = planned;
    for (std::size_t i = 0; i < thrown.PawnStates().size(); ++i) {
        virel::AIPawnState& pawn = thrown.EditPawnStates()[i];
        if (pawn.PawnInstance == thrower) {
            actor = static_cast<int>(i);
            // Only the throw's own point is taken here, 2 down to 1. Whatever the ability charges
            // on top is left to its simulation and is checked against the real pawn below.
            pawn.AP -= 1;
            pawn.HasBall = false;
        } else if (pawn.PawnInstance == target) {
            pawn.HP -= 1;
        }
    }
    // The index stays at -1 if the thrower is not among the copied pawns, and it is used as a
    // subscript further down, so the test must stop here in that case.
    ASSERT_GE(actor, 0);
    const virel::AIBoardState simulated = ability->ProcessAIBoardState(thrown, target->MapPos(), actor);
    EXPECT_EQ(thrown.PawnStates()[actor].AP, 1) << "the planner's state is left alone";

    // Angle 0 sends the ball east along row 3, from (1, 3) straight at the target on (3, 3).
    ASSERT_TRUE(Throw(0.0f));
    EXPECT_FALSE(ability->IsToggledOn());
    for (const virel::AIPawnState& pawn : simulated.PawnStates()) {
        PawnHandler* real = pawn.PawnInstance;
        SCOPED_TRACE(ToText(pawn.MapPos));
        EXPECT_EQ(pawn.HP, real->HP());
        EXPECT_EQ(pawn.AP, real->AP());
        // The thrower's flag was cleared by hand above, and where the thrown ball ends up is
        // outside this comparison, so its ball is not compared.
        if (real != thrower) {
            EXPECT_EQ(pawn.HasBall, real->IsHoldingBall());
        }
        EXPECT_EQ(pawn.MapPos, real->MapPos());
    }
    // Balls the strike knocked loose lie on the same tiles in both (the thrown ball lands
    // wherever its flight ends, which the planner's throw simulation decides).
    const std::vector<TilePos> resting = BallTiles();
    // The check runs one way: each simulated ball must lie on the real board, but the real board
    // may hold one more, the ball that was thrown.
    for (const TilePos& tile : simulated.StaticBallPositions()) {
        EXPECT_NE(std::find(resting.begin(), resting.end(), tile), resting.end()) << ToText(tile);
    }
    // One loose ball is expected in the last row alone, where the far holder has a single hit
    // point. In the other rows the struck holders keep their balls, so the count is 0.
    EXPECT_EQ(simulated.StaticBallPositions().size(), c.farHP == 1 && c.farHolds ? 1u : 0u);
}

// The values follow the field order of StrikeCase: target, ally and far holding, far invulnerable,
// far hit points. Tests are named by index, Case0 to Case4, because GoogleTest allows no spaces in
// parameter names.
INSTANTIATE_TEST_SUITE_P(
    Strikes, LightningAgreement,
    ::testing::Values(StrikeCase{"target and a team-mate hold balls", true, true, false, false, 5},
                      StrikeCase{"only a far opponent holds one", false, false, true, false, 5},
                      StrikeCase{"nobody else holds a ball", false, false, false, false, 5},
                      StrikeCase{"an invulnerable holder", false, true, true, true, 5},
                      StrikeCase{"a holder on its last hit point", true, false, true, false, 1}),
    [](const ::testing::TestParamInfo<StrikeCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace vtest
