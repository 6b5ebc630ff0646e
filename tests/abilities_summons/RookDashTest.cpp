// Rook dash: the end tiles of the four lines, the slide and the ram, the ball
// changing hands, walls, edges and blockers beyond the end, undo, refusals,
// and the computer player's simulation played against the real dash on one
// table of boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/AbilityComponents/RookDashAbility.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "tests/abilities_summons/SummonsFixture.h"

namespace {

using virel::PawnHandler;
using virel::RookDashAbility;
using virel::Team;
using virel::TilePos;

class RookDash : public vtest::SummonsFixture {
protected:
    // James on (3, 0) unless a test says otherwise; opponents where the test puts them.
    bool Load(engine::Json overrides) {
        engine::Json fields = {{"TeamCompositionOverride", {"James"}},
                               {"PlayerStartTiles", {{3, 0}}},
                               {"OpponentStartTiles", {{7, 7}}},
                               {"OpponentTeams", {{{"Team", {"KidForest"}}}}}};
        fields.update(overrides);
        if (!LoadField(fields)) {
            return false;
        }
        james = FirstOf(Team::Team1);
        return james != nullptr && james->CharacterType == virel::CharacterTypes::James &&
               james->TryGetAbilityComponent(ability);
    }

    // Every pawn's tile, points and ball, and the resting balls, in the planner's terms.
    static std::string Picture(const virel::AIBoardState& state) {
        std::string text;
        for (const virel::AIPawnState& pawn : state.PawnStates()) {
            text += "pawn " + std::to_string(static_cast<int>(pawn.Team)) + " at " + virel::ToText(pawn.MapPos) +
                    " hp " + std::to_string(pawn.HP) + " ap " + std::to_string(pawn.AP) +
                    (pawn.HasBall ? " ball" : "") + "\n";
        }
        std::vector<TilePos> balls = state.StaticBallPositions();
        std::sort(balls.begin(), balls.end(),
                  [](const TilePos& a, const TilePos& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        for (const TilePos& ball : balls) {
            text += "ball " + virel::ToText(ball) + "\n";
        }
        return text;
    }

    bool Dash(TilePos target) {
        engine::Coroutine running = ability->StartCoroutine(ability->ExecuteWithTarget(target));
        return Finish(running);
    }

    PawnHandler* james = nullptr;
    RookDashAbility* ability = nullptr;
};

// ---- End tiles -------------------------------------------------------------------------------------

struct EndsCase {
    const char* name;
    engine::Json overrides;
    std::vector<TilePos> expected;
};

class RookDashEnds : public RookDash, public ::testing::WithParamInterface<EndsCase> {};

TEST_P(RookDashEnds, OneEndPerOpenLineInDirectionOrder) {
    ASSERT_TRUE(Load(GetParam().overrides));
    EXPECT_EQ(ability->GetTargets(), GetParam().expected);
    virel::AIBoardState state;
    state.PopulateFromBoard();
    EXPECT_EQ(ability->GetTargets(state, 0), GetParam().expected) << "the planner sees the same lines";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RookDashEnds,
    ::testing::Values(
        EndsCase{"CornerWithTwoFreeLines", {{"PlayerStartTiles", {{0, 0}}}}, {{0, 7}, {7, 0}}},
        EndsCase{"APawnAlongsideRemovesThatLine",
                 {{"PlayerStartTiles", {{0, 0}}}, {"OpponentStartTiles", {{0, 1}}}},
                 {{7, 0}}},
        EndsCase{"StopsBeforeAPawnAnObstacleAndAWall",
                 {{"OpponentStartTiles", {{3, 6}}}, {"BlockedTiles", {{0, 0}}}, {"GuttersWest", {{6, 0}}}},
                 {{3, 5}, {1, 0}, {5, 0}}},
        EndsCase{"BoxedInHasNone",
                 {{"PlayerStartTiles", {{0, 0}}}, {"BlockedTiles", {{0, 1}}}, {"GuttersWest", {{1, 0}}}},
                 {}}),
    [](const ::testing::TestParamInfo<EndsCase>& info) { return std::string(info.param.name); });

TEST_F(RookDash, AKnockedOutMarkerEndsTheLineAndIsNotRammed) {
    ASSERT_TRUE(Load({{"PlayerStartTiles", {{0, 0}}}}));
    board->AddKoedVirelToBoard({0, 4}, true);
    EXPECT_EQ(ability->GetTargets(), (std::vector<TilePos>{{0, 3}, {7, 0}}));
    virel::AIBoardState state;
    state.PopulateFromBoard();
    EXPECT_EQ(ability->GetTargets(state, 0), (std::vector<TilePos>{{0, 3}, {7, 0}}))
        << "the planner may not end a dash on the marker either";

    int rams = 0;
    virel::AbilityEvents::KnockBackDisarmed.Add(this, [&](PawnHandler*, PawnHandler*) { ++rams; });
    ASSERT_TRUE(Dash({0, 3}));
    EXPECT_EQ(james->MapPos(), (TilePos{0, 3}));
    EXPECT_EQ(rams, 0);
    EXPECT_EQ(board->GetBoardMovableStateForTile({0, 4}), virel::BoardMovableState::KoedVirel);
}

// ---- The simulation against the real dash ------------------------------------------------------------

struct DashCase {
    const char* name;
    engine::Json overrides;
    TilePos target;
    // Who holds a ball before the dash: indexes into the match's active pawns (player's team first).
    std::vector<int> holders;
    TilePos rammedFrom;  // (-1, -1): nobody is rammed
    TilePos rammedTo;
    bool dasherEndsWithBall;
};

class RookDashOutcomes : public RookDash, public ::testing::WithParamInterface<DashCase> {};

TEST_P(RookDashOutcomes, TheSimulationForeseesTheRealDash) {
    const DashCase& c = GetParam();
    ASSERT_TRUE(Load(c.overrides));
    const std::vector<PawnHandler*> pawns = teams->GetAllActivePawns();
    for (int index : c.holders) {
        pawns.at(static_cast<std::size_t>(index))->SetIsHoldingBall(true);
    }
    PawnHandler* rammed = c.rammedFrom == virel::BoardManager::InvalidMapPos ? nullptr : PawnOn(c.rammedFrom);
    const int ap = james->AP();

    virel::AIBoardState state;
    state.PopulateFromBoard();
    const std::string planBefore = Picture(state);
    const std::vector<TilePos> planned = ability->GetTargets(state, 0);
    ASSERT_NE(std::find(planned.begin(), planned.end(), c.target), planned.end()) << TilesText(planned);
    const virel::AIBoardState simulated = ability->ProcessAIBoardState(state, c.target, 0);
    EXPECT_EQ(Picture(state), planBefore) << "the planner's state is never changed in place";

    int rams = 0;
    virel::AbilityEvents::KnockBackDisarmed.Add(this, [&](PawnHandler* by, PawnHandler* target) {
        rams += by == james && target == rammed ? 1 : 100;
    });
    ASSERT_TRUE(Dash(c.target));

    virel::AIBoardState real;
    real.PopulateFromBoard();
    EXPECT_EQ(Picture(simulated), Picture(real));

    EXPECT_EQ(james->MapPos(), c.target);
    EXPECT_EQ(james->transform()->position(), glm::vec3(c.target.x, 0.0f, c.target.y));
    EXPECT_EQ(james->AP(), ap - ability->APCost());
    EXPECT_EQ(james->IsHoldingBall(), c.dasherEndsWithBall);
    if (rammed != nullptr) {
        EXPECT_EQ(rammed->MapPos(), c.rammedTo);
        EXPECT_EQ(PawnOn(c.rammedTo), rammed);
        EXPECT_EQ(rammed->transform()->position(), glm::vec3(c.rammedTo.x, 0.0f, c.rammedTo.y));
        EXPECT_EQ(rams, c.rammedTo != c.rammedFrom ? 1 : 0);
    } else {
        EXPECT_EQ(rams, 0);
    }
    EXPECT_EQ(board->GetBoardMovableStateForTile({3, 0}), virel::BoardMovableState::Movable) << "the start is free";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RookDashOutcomes,
    ::testing::Values(
        DashCase{"RamsStraightOn", {{"OpponentStartTiles", {{3, 5}}}}, {3, 4}, {}, {3, 5}, {3, 6}, false},
        DashCase{"WallBehindPushesClockwiseAndTakesTheBall",
                 {{"OpponentStartTiles", {{3, 5}}}, {"GuttersSouth", {{3, 6}}}},
                 {3, 4}, {1}, {3, 5}, {4, 5}, true},
        DashCase{"ClockwiseBlockedPushesTheOtherWay",
                 {{"OpponentStartTiles", {{3, 7}}}, {"BlockedTiles", {{4, 7}}}},
                 {3, 6}, {1}, {3, 7}, {2, 7}, true},
        DashCase{"ABallInHandLeavesTheTakenBallOnTheDashersTile",
                 {{"OpponentStartTiles", {{3, 5}}}},
                 {3, 4}, {0, 1}, {3, 5}, {3, 6}, true},
        DashCase{"ATeamMateIsPushedAndKeepsItsBall",
                 {{"TeamCompositionOverride", {"James", "Sun"}}, {"PlayerStartTiles", {{3, 0}, {3, 5}}}},
                 {3, 4}, {1}, {3, 5}, {3, 6}, false},
        DashCase{"NowhereToGoLeavesThePawnAndItsBall",
                 {{"OpponentStartTiles", {{0, 7}}}, {"PlayerStartTiles", {{0, 0}}}, {"BlockedTiles", {{1, 7}}}},
                 {0, 6}, {1}, {0, 7}, {0, 7}, false},
        DashCase{"TheBoardEdgeEndsItWithNoRam", {{"OpponentStartTiles", {{0, 7}}}}, {7, 0}, {}, {-1, -1}, {-1, -1},
                 false},
        DashCase{"AWallEndsItWithNoRam",
                 {{"OpponentStartTiles", {{3, 6}}}, {"GuttersSouth", {{3, 6}}}},
                 {3, 5}, {1}, {3, 6}, {3, 6}, false},
        DashCase{"ABallOnTheEndTileIsPickedUp",
                 {{"BallTiles", {{0, 0}}}, {"OpponentStartTiles", {{7, 7}}}},
                 {0, 0}, {}, {-1, -1}, {-1, -1}, true}),
    [](const ::testing::TestParamInfo<DashCase>& info) { return std::string(info.param.name); });

// ---- The real dash's own rules -------------------------------------------------------------------------

TEST_F(RookDash, APickSlidesTheDasherRaisesItsEventsAndWaitsForTheTrail) {
    ASSERT_TRUE(Load({{"OpponentStartTiles", {{3, 5}}}}));
    std::vector<std::string> journal;
    virel::AbilityEvents::RookDashReady.Add(this, [&](PawnHandler* pawn, bool ready) {
        journal.push_back(std::string(pawn == james ? "" : "other ") + (ready ? "ready" : "not ready"));
    });
    virel::AbilityEvents::RookDashing.Add(this, [&](PawnHandler* pawn, bool dashing, TilePos direction) {
        journal.push_back(std::string(pawn == james ? "" : "other ") + (dashing ? "dashing " : "stopped ") +
                          virel::ToText(direction));
    });
    ASSERT_TRUE(ability->TrySetToggle(true));
    EXPECT_EQ(board->GetHighlightedTiles().size(), 3u);

    board->OnAbilityHighlightedTilePicked({3, 4});
    EXPECT_FALSE(ability->IsToggledOn());
    ASSERT_NE(ability->DashTrailInstance(), nullptr);
    bool trailShown = false;
    bool midway = false;
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] {
        trailShown = trailShown || ability->DashTrailInstance()->activeSelf();
        const float z = james->transform()->position().z;
        midway = midway || (z > 0.1f && z < 3.9f);
        ++frames;
        return !board->MovementOnBoardInProgress();
    }));
    EXPECT_TRUE(trailShown);
    EXPECT_TRUE(midway) << "a slide, not a jump";
    EXPECT_GE(frames, 20) << "the dash holds the board until the trail has faded";
    EXPECT_FALSE(ability->DashTrailInstance()->activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"ready", "dashing (0, 1)", "not ready", "stopped (0, 1)",
                                                  "dashing (0, 1)", "not ready", "stopped (0, 1)"}));
}

TEST_F(RookDash, UndoPutsBothPawnsTheBallAndThePointsBack) {
    ASSERT_TRUE(Load({{"OpponentStartTiles", {{3, 5}}}, {"GuttersSouth", {{3, 6}}}}));
    PawnOn({3, 5})->SetIsHoldingBall(true);
    Frames(1);
    const std::string before = Describe();
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({3, 4});
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(james->IsHoldingBall());
    ASSERT_NE(Describe(), before);
    ASSERT_EQ(board->SnapShotCount(), 1);
    board->Undo();
    Frames(1);
    EXPECT_EQ(Describe(), before);
    EXPECT_FALSE(ability->IsToggledOn());
}

TEST_F(RookDash, ALockedPawnBeyondIsNotPushedThoughThePlannerPushesIt) {
    ASSERT_TRUE(Load({{"OpponentStartTiles", {{3, 5}}}}));
    PawnHandler* caged = PawnOn({3, 5});
    ASSERT_NE(caged, nullptr);
    caged->SetIsHoldingBall(true);
    caged->SetTurnsBeforeUnlock(2);

    virel::AIBoardState state;
    state.PopulateFromBoard();
    const virel::AIBoardState simulated = ability->ProcessAIBoardState(state, {3, 4}, 0);
    int index = -1;
    ASSERT_TRUE(simulated.TryGetPawnAtPosition({3, 6}, index)) << "the simulation does not look at locks";

    ASSERT_TRUE(Dash({3, 4}));
    EXPECT_EQ(caged->MapPos(), (TilePos{3, 5}));
    EXPECT_TRUE(caged->IsHoldingBall());
    EXPECT_FALSE(james->IsHoldingBall());
}

TEST_F(RookDash, RefusalsLeaveTheBoardAndThePointsAlone) {
    ASSERT_TRUE(Load({{"OpponentStartTiles", {{3, 5}}}}));
    expectedErrors = {"Insufficient AP to execute rook dash ability", "RookDashAbility"};
    ASSERT_TRUE(ability->TrySetToggle(true));
    james->SetAP(0);
    const std::string before = Describe();
    board->OnAbilityHighlightedTilePicked({3, 4});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Describe(), before);
    EXPECT_EQ(board->SnapShotCount(), 0);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Insufficient AP to execute rook dash ability"));
    EXPECT_TRUE(ability->IsToggledOn()) << "a refused pick leaves the ability on";

    james->SetAPToFull(true);
    const std::string full = Describe();
    for (TilePos wrong : {TilePos{3, 2}, TilePos{4, 1}, TilePos{3, 5}}) {
        SCOPED_TRACE(virel::ToText(wrong));
        const std::size_t errors = _log.errors().size();
        ASSERT_TRUE(Dash(wrong));
        EXPECT_EQ(Describe(), full);
        EXPECT_EQ(board->SnapShotCount(), 0);
        EXPECT_GT(_log.errors().size(), errors);
    }
}

} // namespace
