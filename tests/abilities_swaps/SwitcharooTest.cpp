// The switcharoo: aiming picks any movable pawn in sight, the confirmed swap
// trades the two tiles with the user hidden on the way, undo puts both back,
// refusals change nothing, and the planner's simulation agrees with the swap.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "game/AbilityComponents/SwitcharooAbility.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/ManagerHelpers/TileHighlightHelper.h"
#include "tests/abilities_swaps/SwapsFixture.h"

namespace swaps {
namespace {

using virel::AbilityAimLineRenderer;
using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::SwitcharooAbility;

class Switcharoo : public SwapsTest {
protected:
    // Virel aims; Lu is its team-mate; a kid and an immovable dummy oppose them.
    bool StartDefault() {
        if (!Start({{{1, 1}, {1, 4}}, {{5, 1}, {5, 4}}, {}, {"KidForest", "DummyOneHP"}})) {
            return false;
        }
        user = At({1, 1});
        ability = Give<SwitcharooAbility>(user, AbilityTypes::Switcharoo);
        return user != nullptr && ability != nullptr;
    }

    std::vector<TilePos> Highlights() { return board->TileHighlighter().CurrentHighlights(); }

    PawnHandler* user = nullptr;
    SwitcharooAbility* ability = nullptr;
};

TEST_F(Switcharoo, ShippedTemplateCarriesTheAbilityWithItsDefaults) {
    ASSERT_TRUE(StartDefault());
    EXPECT_EQ(ability->APCost(), 1);
    EXPECT_FLOAT_EQ(ability->PreTeleportDuration(), 1.3f);
    EXPECT_FLOAT_EQ(ability->MidTeleportDuration(), 0.5f);
    EXPECT_FLOAT_EQ(ability->VirelDisappearDelay(), 0.5f);
    EXPECT_EQ(ability->RaycastLayerMask(), virel::AbilityHelpers::GetAimSelectLayerMask());
}

TEST_F(Switcharoo, AimingMarksMovablePawnsOfEitherTeamAndRefusesTheRest) {
    ASSERT_TRUE(StartDefault());
    AbilityAimLineRenderer* line = DecoratedAimLine();
    std::vector<TilePos> changes;
    AbilityEvents::SwitcharooTargetChanged.Add(this, [&](TilePos tile) { changes.push_back(tile); });
    ASSERT_TRUE(ability->TrySetToggle(true));

    // The team-mate: a positive line ending on it, its tile alone highlighted.
    ability->Aim(Direction({1, 1}, {1, 4}));
    EXPECT_EQ(ability->TargetedPawn(), At({1, 4}));
    EXPECT_TRUE(line->Line()->enabled());
    EXPECT_TRUE(line->PositiveDecal()->activeSelf());
    EXPECT_FALSE(line->NegativeDecal()->activeSelf());
    EXPECT_NEAR(line->Line()->GetPosition(0).y, 1.0f, 1e-4f) << "one unit above the pawn";
    EXPECT_EQ(Highlights(), (std::vector<TilePos>{{1, 4}}));

    // Sweeping across the same pawn changes nothing; a new pawn is announced once.
    ability->Aim(glm::normalize(glm::vec3(0.05f, 0.0f, 1.0f)));
    ability->Aim(Direction({1, 1}, {5, 1}));
    ability->Aim(Direction({1, 1}, {5, 1}));
    EXPECT_EQ(changes, (std::vector<TilePos>{{1, 4}, {5, 1}}));
    EXPECT_EQ(ability->TargetedPawn(), At({5, 1}));

    // The immovable dummy: negative, no target, no highlight.
    ability->Aim(Direction({1, 1}, {5, 4}));
    EXPECT_EQ(ability->TargetedPawn(), nullptr);
    EXPECT_TRUE(line->NegativeDecal()->activeSelf());
    EXPECT_FALSE(line->PositiveDecal()->activeSelf());
    EXPECT_TRUE(Highlights().empty());

    // A miss clears the target without touching the line.
    ability->Aim(Direction({1, 1}, {1, 4}));
    ability->Aim(glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(ability->TargetedPawn(), nullptr);
    EXPECT_TRUE(line->Line()->enabled());
    EXPECT_EQ(changes.size(), 3u);

    // An aim from before a switch-off is not confirmed after the next switch-on.
    ability->Aim(Direction({1, 1}, {1, 4}));
    ASSERT_TRUE(ability->TrySetToggle(false));
    ASSERT_TRUE(ability->TrySetToggle(true));
    EXPECT_FALSE(ability->ConfirmAim());
    EXPECT_EQ(user->AP(), 2);
}

TEST_F(Switcharoo, AWallInTheWayLeavesNothingToConfirm) {
    ASSERT_TRUE(StartDefault());
    AddWall({3, 1});
    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->Aim(Direction({1, 1}, {5, 1}));
    EXPECT_EQ(ability->TargetedPawn(), nullptr);
    EXPECT_FALSE(ability->ConfirmAim());
    EXPECT_EQ(user->AP(), 2);
    EXPECT_TRUE(ability->IsToggledOn());
    EXPECT_EQ(board->SnapShotCount(), 0);
    Frames(2);
    EXPECT_FALSE(board->MovementOnBoardInProgress());
}

TEST_F(Switcharoo, TheSwapTradesTilesWithTheUserHiddenOnTheWay) {
    ASSERT_TRUE(StartDefault());
    PawnHandler* kid = At({5, 1});
    struct Hidden {
        float at;
        bool hidden;
    };
    std::vector<Hidden> userHidden;
    std::vector<Hidden> kidHidden;
    user->OnHiddenChanged.Add([&](bool h) { userHidden.push_back({engine::Time::time(), h}); });
    kid->OnHiddenChanged.Add([&](bool h) { kidHidden.push_back({engine::Time::time(), h}); });
    std::vector<std::pair<PawnHandler*, PawnHandler*>> fired;
    AbilityEvents::SwitcharooFired.Add(this, [&](PawnHandler* a, PawnHandler* b) { fired.emplace_back(a, b); });
    std::vector<bool> aiming;
    AbilityEvents::SwitcharooAimStateChanged.Add(this, [&](PawnHandler*, bool a) { aiming.push_back(a); });
    int summons = 0;
    user->OnAbilitySummon.Add([&] { ++summons; });

    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->Aim(Direction({1, 1}, {5, 1}));
    const float confirmedAt = engine::Time::time();
    ASSERT_TRUE(ability->ConfirmAim());
    EXPECT_EQ(user->AP(), 1) << "the swap pays when it starts";
    EXPECT_EQ(fired, (std::vector<std::pair<PawnHandler*, PawnHandler*>>{{user, kid}}));
    EXPECT_EQ(aiming, (std::vector<bool>{true, false}));
    EXPECT_EQ(summons, 2) << "each movement plays the user's summon";
    EXPECT_FALSE(ability->ConfirmAim()) << "a second confirm while swapping";
    Frames(1);
    EXPECT_TRUE(board->MovementOnBoardInProgress());
    EXPECT_TRUE(ability->IsToggledOn()) << "on until the movement ends";
    ASSERT_TRUE(RunUntilIdle());

    // Both movements hide and show the user, in the same frames.
    ASSERT_EQ(userHidden.size(), 4u);
    EXPECT_TRUE(userHidden[0].hidden && userHidden[1].hidden);
    EXPECT_EQ(userHidden[0].at, userHidden[1].at);
    EXPECT_NEAR(userHidden[0].at - confirmedAt, 1.8f, 2.5f / 60.0f);
    EXPECT_FALSE(userHidden[2].hidden || userHidden[3].hidden);
    EXPECT_EQ(userHidden[2].at, userHidden[3].at);
    EXPECT_NEAR(userHidden[2].at - userHidden[0].at, 0.5f, 2.5f / 60.0f);
    EXPECT_TRUE(kidHidden.empty()) << "the swapped pawn is never hidden";

    EXPECT_EQ(At({5, 1}), user);
    EXPECT_EQ(At({1, 1}), kid);
    EXPECT_EQ(user->MapPos(), (TilePos{5, 1}));
    EXPECT_EQ(kid->MapPos(), (TilePos{1, 1}));
    EXPECT_EQ(user->transform()->position(), glm::vec3(5.0f, 0.0f, 1.0f));
    EXPECT_EQ(kid->transform()->position(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_EQ(Posts("Play_SwitcharooOut"), 2u);
    EXPECT_EQ(engine::Audio::recorder()->CountPosts("Play_SwitcharooIn", kid->gameObject()), 1u);
    EXPECT_EQ(engine::Audio::recorder()->CountPosts("Play_SwitcharooIn", user->gameObject()), 1u);
    EXPECT_EQ(board->SnapShotCount(), 1);
}

TEST_F(Switcharoo, UndoPutsBothPawnsAndThePointsBack) {
    ASSERT_TRUE(StartDefault());
    PawnHandler* mate = At({1, 4});
    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->Aim(Direction({1, 1}, {1, 4}));
    ASSERT_TRUE(ability->ConfirmAim());
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(At({1, 1}), mate);

    board->Undo();
    Frames(2);
    EXPECT_EQ(At({1, 1}), user);
    EXPECT_EQ(At({1, 4}), mate);
    EXPECT_EQ(user->transform()->position(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(user->AP(), 2);
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_EQ(board->GetBoardMovableStateForTile({1, 1}), virel::BoardMovableState::DynamicBlocked);
    EXPECT_EQ(board->GetBoardMovableStateForTile({1, 4}), virel::BoardMovableState::DynamicBlocked);
    EXPECT_EQ(board->SnapShotCount(), 0);
}

TEST_F(Switcharoo, RefusedSwapsLeaveBoardAndPointsAlone) {
    ASSERT_TRUE(StartDefault());
    expectedErrors = {"Switcharoo has no pawn to swap with", "Insufficient AP to execute switcharoo ability"};
    struct Case {
        const char* name;
        int ap;
        TilePos target;
    };
    const Case cases[] = {
        {"an empty tile", 2, {3, 3}},
        {"the immovable dummy", 2, {5, 4}},
        {"the user itself", 2, {1, 1}},
        {"off the board", 2, {9, 1}},
        {"too few points", 0, {5, 1}},
    };
    for (const Case& c : cases) {
        user->SetAP(c.ap);
        ability->StartCoroutine(ability->ExecuteWithTarget(c.target));
        Frames(3);
        EXPECT_EQ(user->AP(), c.ap) << c.name;
        EXPECT_EQ(At({1, 1}), user) << c.name;
        EXPECT_EQ(board->SnapShotCount(), 0) << c.name;
        EXPECT_FALSE(board->MovementOnBoardInProgress()) << c.name;
    }

    // Switched off: aiming and confirming do nothing; without the cost it cannot switch on.
    user->SetAP(2);
    ability->Aim(Direction({1, 1}, {5, 1}));
    EXPECT_EQ(ability->TargetedPawn(), nullptr);
    EXPECT_FALSE(ability->ConfirmAim());
    user->SetAP(0);
    EXPECT_FALSE(ability->TrySetToggle(true));
    EXPECT_EQ(ability->GetHintString(), "Not enough action points.");

    // Aimed, then the points went: the confirm refuses.
    user->SetAP(2);
    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->Aim(Direction({1, 1}, {5, 1}));
    user->SetAP(0);
    EXPECT_FALSE(ability->ConfirmAim());
    Frames(3);
    EXPECT_EQ(At({5, 1})->PawnTeam, Team::Team2);
    EXPECT_EQ(board->SnapShotCount(), 0);
}

TEST_F(Switcharoo, PlannerTargetsArePawnsInAClearThrowLine) {
    ASSERT_TRUE(Start({{{1, 1}, {1, 4}}, {{5, 1}, {7, 1}, {5, 4}}, {}, {"KidForest", "KidForest", "DummyOneHP"}}));
    user = At({1, 1});
    ability = Give<SwitcharooAbility>(user, AbilityTypes::Switcharoo);
    const virel::AIBoardState state = LiveState();
    std::vector<TilePos> targets = ability->GetTargets(state, IndexOf(state, user));
    EXPECT_EQ(targets, (std::vector<TilePos>{{1, 4}, {5, 1}}))
        << "not itself, not the kid behind the kid, not the immovable dummy";
}

// One table for the simulation and the real swap.
struct SwapCase {
    const char* name;
    Layout layout;
    TilePos target;
    // A second ball left resting under a pawn that already holds one.
    std::vector<TilePos> extraBalls;
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class SwitcharooAgreement : public Switcharoo, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwitcharooAgreement, SimulationPredictsTheRealSwap) {
    const SwapCase& c = GetParam();
    ASSERT_TRUE(Start(c.layout));
    user = At(c.layout.players.front());
    ability = Give<SwitcharooAbility>(user, AbilityTypes::Switcharoo);
    for (const TilePos& tile : c.extraBalls) {
        board->InitStaticBall(tile);
    }
    Frames(2);

    const virel::AIBoardState state = LiveState();
    const auto pawnsBefore = state.PawnStates();
    const auto ballsBefore = state.StaticBallPositions();
    const int actor = IndexOf(state, user);
    const std::vector<TilePos> targets = ability->GetTargets(state, actor);
    ASSERT_NE(std::find(targets.begin(), targets.end(), c.target), targets.end());
    const virel::AIBoardState predicted = ability->ProcessAIBoardState(state, c.target, actor);
    EXPECT_EQ(state.PawnStates(), pawnsBefore) << "the planner's state is not written";
    EXPECT_EQ(state.StaticBallPositions(), ballsBefore);

    ability->StartCoroutine(ability->ExecuteWithTarget(c.target));
    ASSERT_TRUE(RunUntilIdle());
    ExpectSameBoard(predicted, LiveState(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwitcharooAgreement,
    ::testing::Values(SwapCase{"opponent", {{{1, 1}, {1, 4}}, {{5, 1}}, {}, {}}, {5, 1}, {}},
                      SwapCase{"team-mate", {{{1, 1}, {1, 4}}, {{5, 1}}, {}, {}}, {1, 4}, {}},
                      SwapCase{"user lands on a resting ball", {{{1, 1}}, {{5, 1}}, {{5, 1}}, {}}, {5, 1}, {{5, 1}}},
                      SwapCase{"target lands on a resting ball", {{{1, 1}}, {{5, 1}}, {{1, 1}}, {}}, {5, 1}, {{1, 1}}},
                      SwapCase{"holder swaps with an empty hand", {{{2, 2}}, {{2, 6}, {6, 6}}, {{2, 6}}, {}}, {2, 6}, {}}),
    [](const ::testing::TestParamInfo<SwapCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

} // namespace
} // namespace swaps
