// The state scorer: each term pinned on its own over a live board, the start
// state scored against itself, and a table of end states in the order a pawn
// with the shipped defaults should prefer them.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/Controllers/GoalAI/AIStateScorer.h"
#include "tests/ai_controller/AIMatchFixture.h"

namespace aitest {
namespace {

using virel::AIActionTypes;
using virel::AIStateScorer;

// Player: Virel (1, 1), Lu (5, 1). Computer: KidForest (1, 6), BigShotForest (5, 6). One ball at (7, 3).
constexpr const char* kField = R"({
    "PlayerStartTiles": [[1, 1], [5, 1]],
    "OpponentStartTiles": [[1, 6], [5, 6]],
    "OpponentTeams": [{"Team": ["KidForest", "BigShotForest"]}],
    "BallTiles": [[7, 3]]})";

class StateScorer : public AIMatch {
protected:
    void SetUp() override {
        AIMatch::SetUp();
        Open({CharacterTypes::Virel, CharacterTypes::Lu}, kField);
        virel = At({1, 1});
        lu = At({5, 1});
        kid = At({1, 6});
        bigShot = At({5, 6});
        ASSERT_NE(virel, nullptr);
        ASSERT_NE(lu, nullptr);
        ASSERT_NE(kid, nullptr);
        ASSERT_NE(bigShot, nullptr);
        ASSERT_EQ(bigShot->CharacterType, CharacterTypes::BigShotForest);
        start = Filled();
        scorer.CacheBigshotBlockingTiles(Team::Team2);
        scorer.CacheBonusTiles();
    }

    float Score(const Goals& goals, const AIBoardState& state, const PawnHandler* actor) const {
        return scorer.CalculateScore(goals, state, start, IndexOf(state, actor));
    }

public:
    PawnHandler* virel = nullptr;
    PawnHandler* lu = nullptr;
    PawnHandler* kid = nullptr;
    PawnHandler* bigShot = nullptr;
    AIBoardState start;
    AIStateScorer scorer;
};

struct TermCase {
    const char* name;
    std::function<void(Goals&)> weights;
    // (state, scorer fixture) changes the copy of the start state.
    std::function<void(StateScorer&, AIBoardState&)> change;
    bool actorIsBigShot;
    // (fixture) the expected score.
    std::function<float(StateScorer&)> expected;
};

TEST_F(StateScorer, EachTermAddsItsWeightOnlyWhereItApplies) {
    const int virelHP = virel->HP();
    const TermCase cases[] = {
        {"knock-out: KO plus damage per point", [](Goals& g) { g.EnemyKOScore = 10; g.EnemyDamageScore = 3; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.virel).HP = 0; }, false,
         [virelHP](StateScorer&) { return 10.0f + 3.0f * static_cast<float>(virelHP); }},
        {"one point of damage", [](Goals& g) { g.EnemyKOScore = 10; g.EnemyDamageScore = 3; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.virel).HP -= 1; }, false, [](StateScorer&) { return 3.0f; }},
        {"pass to a big shot", [](Goals& g) { g.PassToBigShotScore = 5; g.PassToAllyWithAPScore = 1; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.bigShot).HasBall = true; }, false,
         [](StateScorer&) { return 5.0f; }},
        {"pass to an ally with action points",
         [](Goals& g) { g.PassToBigShotScore = 5; g.PassToAllyWithAPScore = 1; g.PassToAllyNoApScore = 0.5f; },
         [](StateScorer& f, AIBoardState& s) {
             Entry(s, f.kid).HasBall = true;
             Entry(s, f.kid).AP = 2;
         },
         true, [](StateScorer&) { return 1.0f; }},
        {"pass to an ally without action points",
         [](Goals& g) { g.PassToBigShotScore = 5; g.PassToAllyWithAPScore = 1; g.PassToAllyNoApScore = 0.5f; },
         [](StateScorer& f, AIBoardState& s) {
             Entry(s, f.kid).HasBall = true;
             Entry(s, f.kid).AP = 0;
         },
         true, [](StateScorer&) { return 0.5f; }},
        {"picked up the ball", [](Goals& g) { g.PickedUpBallScore = 1; g.DistanceToClosestBall.BaseScore = 0.1f; },
         [](StateScorer& f, AIBoardState& s) {
             Entry(s, f.kid).HasBall = true;
             Entry(s, f.kid).MapPos = {7, 3};
             s.EditStaticBallPositions().clear();
         },
         false, [](StateScorer&) { return 1.1f; }},
        {"resting ball on the pawn's own tile", [](Goals& g) { g.DistanceToClosestBall.BaseScore = 0.4f; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.kid).MapPos = {7, 3}; }, false,
         [](StateScorer&) { return 0.4f; }},
        {"resting ball four steps away", [](Goals& g) { g.DistanceToClosestBall.BaseScore = 0.4f; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.kid).MapPos = {7, 7}; }, false,
         [](StateScorer&) { return 0.4f * (1.0f - 4.0f / 20.0f); }},
        {"no resting ball", [](Goals& g) { g.DistanceToClosestBall.BaseScore = 0.4f; },
         [](StateScorer&, AIBoardState& s) { s.EditStaticBallPositions().clear(); }, false,
         [](StateScorer&) { return 0.0f; }},
        {"holding the ball from the start hides the ball term", [](Goals& g) { g.DistanceToClosestBall.BaseScore = 0.4f; },
         [](StateScorer& f, AIBoardState& s) {
             f.kid->SetIsHoldingBall(true);
             Entry(s, f.kid).HasBall = true;
             Entry(s, f.kid).MapPos = {7, 3};
         },
         false, [](StateScorer&) { return 0.0f; }},
        {"closest enemy five steps away", [](Goals& g) { g.DistanceToClosestEnemyScore = 1; }, [](StateScorer&, AIBoardState&) {},
         false, [](StateScorer&) { return 1.0f - 5.0f / 20.0f; }},
        {"clear lines to both enemies while holding the ball",
         [](Goals& g) { g.LOSToEnemy = {0.5f, 1.0f, -1.0f}; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.kid).HasBall = true; s.EditStaticBallPositions().clear(); },
         false, [](StateScorer&) { return 2.0f * 1.5f; }},
        {"the live big shot blocks the line to Lu", [](Goals& g) { g.LOSToEnemy = {0.5f, 1.0f, -1.0f}; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.kid).MapPos = {5, 7}; }, false,
         [](StateScorer&) { return 0.5f; }},
        {"an enemy holding the ball in line", [](Goals& g) { g.LOSToEnemy = {0.0f, 1.0f, -1.0f}; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.kid).MapPos = {5, 7}; Entry(s, f.virel).HasBall = true; },
         false, [](StateScorer&) { return -1.0f; }},
        {"newly locked enemy", [](Goals& g) { g.LockEnemyScore = 2; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.virel).IsLocked = true; }, false, [](StateScorer&) { return 2.0f; }},
        {"enemy locked before the actions", [](Goals& g) { g.LockEnemyScore = 2; },
         [](StateScorer& f, AIBoardState& s) {
             Entry(f.start, f.virel).IsLocked = true;
             Entry(s, f.virel).IsLocked = true;
         },
         false, [](StateScorer&) { return 0.0f; }},
        {"ball gained for the side", [](Goals& g) { g.ImproveHeldBallAdvantageScore = 1.5f; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.bigShot).HasBall = true; }, false,
         [](StateScorer&) { return 1.5f; }},
        {"ball gained by the enemy counts nothing", [](Goals& g) { g.ImproveHeldBallAdvantageScore = 1.5f; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.virel).HasBall = true; }, false,
         [](StateScorer&) { return 0.0f; }},
        {"ability switched on", [](Goals& g) { g.EndTurnWithAbilityActiveScore = 0.7f; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.kid).AbilityActivated = true; }, false,
         [](StateScorer&) { return 0.7f; }},
        {"alter ego and summon", [](Goals& g) { g.AllyTeamSizeScore = 0.3f; g.UseSummonAbility = 0.6f; },
         [](StateScorer&, AIBoardState& s) { s.AlterEgoCreated = true; s.SummonAbilityUsed = true; }, false,
         [](StateScorer&) { return 0.9f; }},
        {"one unshielded ally", [](Goals& g) { g.EndTurnAdjacentToUnshieldedAllies = 0.25f; },
         [](StateScorer&, AIBoardState&) {}, false, [](StateScorer&) { return 0.25f; }},
        {"standing on the big shot's line to Lu", [](Goals& g) { g.DontBlockBigShotScore = 0.2f; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.kid).MapPos = {5, 3}; }, false,
         [](StateScorer&) { return -0.2f; }},
        {"standing off the big shot's lines", [](Goals& g) { g.DontBlockBigShotScore = 0.2f; },
         [](StateScorer& f, AIBoardState& s) { Entry(s, f.kid).MapPos = {0, 7}; }, false,
         [](StateScorer&) { return 0.0f; }},
        {"a preferred ability was used", [](Goals&) {},
         [](StateScorer&, AIBoardState& s) {
             s.ActionCount = 1;
             s.FirstAction = {AIActionTypes::PrimedThrowAbility, {1, 1}};
         },
         true, [](StateScorer&) { return 0.001f; }},
        {"a move is not an ability", [](Goals&) {},
         [](StateScorer&, AIBoardState& s) {
             s.ActionCount = 1;
             s.FirstAction = {AIActionTypes::Move, {4, 6}};
         },
         true, [](StateScorer&) { return 0.0f; }},
    };
    const AIBoardState pristine = start;
    for (const TermCase& c : cases) {
        start = pristine;
        kid->SetIsHoldingBall(false);
        Goals goals = Silent();
        c.weights(goals);
        AIBoardState state = start;
        c.change(*this, state);
        const float score = Score(goals, state, c.actorIsBigShot ? bigShot : kid);
        EXPECT_NEAR(score, c.expected(*this), 1e-5f) << c.name;
    }
}

TEST_F(StateScorer, BonusTileCountsOnlyWithNoActionPointsLeft) {
    board->SetTreeMapPos({7, 5});
    scorer.CacheBonusTiles();
    ASSERT_EQ(scorer.BonusTiles().size(), 3u);  // (7, 4), (7, 6), (6, 5); (8, 5) is off the board
    EXPECT_EQ(scorer.BonusTiles()[0], glm::vec2(7, 4));
    Goals goals = Silent();
    goals.EndOnBonusTile = 0.9f;
    AIBoardState state = start;
    Entry(state, kid).MapPos = {7, 4};
    Entry(state, kid).AP = 0;
    EXPECT_NEAR(Score(goals, state, kid), 0.9f, 1e-6f);
    Entry(state, kid).AP = 1;
    EXPECT_EQ(Score(goals, state, kid), 0.0f);

    board->SetTreeMapPos(virel::BoardManager::InvalidMapPos);
    scorer.CacheBonusTiles();
    EXPECT_TRUE(scorer.BonusTiles().empty());
}

TEST_F(StateScorer, StartStateAgainstItselfKeepsOnlyThePositionalTerms) {
    const Goals defaults;
    Goals positional = Silent();
    positional.LOSToEnemy = defaults.LOSToEnemy;
    positional.DistanceToClosestBall = defaults.DistanceToClosestBall;
    positional.DistanceToClosestEnemyScore = defaults.DistanceToClosestEnemyScore;
    positional.DontBlockBigShotScore = defaults.DontBlockBigShotScore;
    const float whole = Score(defaults, start, kid);
    EXPECT_NEAR(whole, Score(positional, start, kid), 1e-6f);
    // The kid is 5 steps from Virel and a path of 6 + 3 from the ball: both curves count.
    EXPECT_GT(whole, 0.0f);
}

TEST_F(StateScorer, DefaultGoalsRankEndStatesAsDesigned) {
    const Goals goals;
    auto with = [this](const std::function<void(AIBoardState&)>& change) {
        AIBoardState state = start;
        change(state);
        return state;
    };
    // Best first. Picking the ball up with two clear lines (1.1 + 2) outweighs one hit (3).
    const std::pair<const char*, AIBoardState> table[] = {
        {"knocked Virel out", with([&](AIBoardState& s) { Entry(s, virel).HP = 0; })},
        {"passed to the big shot", with([&](AIBoardState& s) { Entry(s, bigShot).HasBall = true; })},
        {"picked up the ball", with([&](AIBoardState& s) {
             Entry(s, kid).MapPos = {7, 3};
             Entry(s, kid).HasBall = true;
             s.EditStaticBallPositions().clear();
         })},
        {"hit Virel once", with([&](AIBoardState& s) { Entry(s, virel).HP -= 1; })},
        {"walked next to the ball", with([&](AIBoardState& s) { Entry(s, kid).MapPos = {7, 4}; })},
        {"stayed", start},
        {"walked into the big shot's line", with([&](AIBoardState& s) { Entry(s, kid).MapPos = {3, 3}; })},
    };
    for (std::size_t i = 0; i + 1 < std::size(table); ++i) {
        EXPECT_GT(Score(goals, table[i].second, kid), Score(goals, table[i + 1].second, kid))
            << table[i].first << " over " << table[i + 1].first;
    }
}

TEST_F(StateScorer, IndexOutsideTheListScoresTheLowestFloat) {
    expectedErrors = {"is out of bounds of inputState.PawnStates.count"};
    const Goals goals;
    EXPECT_EQ(scorer.CalculateScore(goals, start, start, -1), std::numeric_limits<float>::lowest());
    EXPECT_EQ(scorer.CalculateScore(goals, start, start, 4), std::numeric_limits<float>::lowest());
    const auto errors = _log.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "actionTakerIndex -1 is out of bounds of inputState.PawnStates.count 4");
}

TEST_F(StateScorer, BigShotCacheHoldsTheClearLinesOfTheOwnSideOnly) {
    ASSERT_EQ(scorer.BigshotBlockingTiles().size(), 1u);
    EXPECT_EQ(scorer.BigshotBlockingTiles()[0].first, bigShot);
    EXPECT_TRUE(scorer.IsBigShotBlockingTile(bigShot, {5, 3}));   // on the line to Lu
    EXPECT_TRUE(scorer.IsBigShotBlockingTile(bigShot, {3, 3}));   // on the line to Virel
    EXPECT_FALSE(scorer.IsBigShotBlockingTile(bigShot, {0, 7}));
    EXPECT_FALSE(scorer.IsBigShotBlockingTile(kid, {5, 3}));
    scorer.CacheBigshotBlockingTiles(Team::Team1);
    EXPECT_TRUE(scorer.BigshotBlockingTiles().empty());
}

TEST(StateScorerKinds, BigShotsAreTheFourNamedKinds) {
    for (int value = -1; value <= 60; ++value) {
        const auto type = static_cast<CharacterTypes>(value);
        const bool expected = value == 8 || value == 17 || value == 34 || value == 39;
        EXPECT_EQ(AIStateScorer::IsBigShot(type), expected) << value;
    }
}

} // namespace
} // namespace aitest
