// The steal and the tractor beam on a live match: targets, the ball changing
// hands, refusals that change nothing, the pull timed by the beam's animation,
// and the computer player's simulation agreeing with the real result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/AbilityComponents/StealAbility.h"
#include "game/AbilityComponents/TractorBeamAbility.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "tests/abilities_beams/BeamsFixture.h"

namespace {

using virel::AbilityTypes;
using virel::PawnHandler;
using virel::StealAbility;
using virel::Team;
using virel::TilePos;
using virel::TractorBeamAbility;

// Fixture shared by the steal, the tractor beam and their simulations. It loads a small match with
// a single wall and places no pawns; each test sets up its own, and a test that needs other ground
// loads the match again.
class BallTakers : public vtest::AbilityMatch {
protected:
    void SetUp() override {
        AbilityMatch::SetUp();
        // A wall on the west side of (3, 3).
        ASSERT_TRUE(LoadSmallMatch({{"GuttersWest", {{3, 3}}}}));
        ASSERT_FALSE(board->IsDirectionTraversable(TilePos{3, 3}, TilePos{-1, 0}));
    }
};

// ---- Steal -------------------------------------------------------------------------------------

TEST_F(BallTakers, StealOffersOnlyOpenOrthogonalOpponentsHoldingABall) {
    PawnHandler* thief = Place({3, 3}, Team::Team1, AbilityTypes::Steal);
    // Sets the ball flag in both directions, so no pawn depends on what it holds by default. Each
    // pawn placed with it breaks one condition of a steal, except the first, which meets them all.
    auto holder = [this](TilePos tile, Team team, bool ball) {
        PawnHandler* pawn = Place(tile, team, AbilityTypes::None, virel::CharacterTypes::KidForest);
        pawn->SetIsHoldingBall(ball);
        return pawn;
    };
    holder({3, 4}, Team::Team2, true);   // open neighbour: offered
    holder({4, 4}, Team::Team2, true);   // diagonal
    holder({2, 3}, Team::Team2, true);   // behind the wall
    holder({4, 3}, Team::Team2, false);  // no ball
    holder({3, 2}, Team::Team1, true);   // team-mate
    auto* steal = AbilityOf<StealAbility>(thief);
    ASSERT_NE(steal, nullptr) << "the shipped Steal template holds the ability";

    virel::AIBoardState state = BoardState();
    // The state form of GetTargets takes the acting pawn as an index into that same state, so the
    // index is looked up in the state that is passed along.
    EXPECT_EQ(steal->GetTargets(state, IndexOf(state, thief)), (std::vector<TilePos>{{3, 4}}));

    thief->SetIsHoldingBall(true);
    // A board state is a copy taken at the time of the call, so it has to be read again before the
    // thief's new ball can show.
    state = BoardState();
    EXPECT_TRUE(steal->GetTargets(state, IndexOf(state, thief)).empty()) << "a pawn holding a ball steals nothing";
    ExpectNoErrors();
}

TEST_F(BallTakers, StealTakesTheBallForOnePointAndShowsItsEffects) {
    PawnHandler* thief = Place({3, 3}, Team::Team1, AbilityTypes::Steal);
    PawnHandler* victim = Place({3, 4}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
    victim->SetIsHoldingBall(true);
    auto* steal = AbilityOf<StealAbility>(thief);
    ASSERT_NE(steal, nullptr);
    ASSERT_NE(steal->TargetVFXInstance(), nullptr);
    std::vector<std::pair<PawnHandler*, PawnHandler*>> stolen;
    // The handler writes to a local vector by reference and so must not be called after this test
    // has returned.
    virel::AbilityEvents::BallStolen.Add([&](PawnHandler* a, PawnHandler* b) { stolen.emplace_back(a, b); });
    const int ap = thief->AP();

    ASSERT_TRUE(RunToEnd(steal->ExecuteWithTarget({3, 4})));
    EXPECT_TRUE(thief->IsHoldingBall());
    EXPECT_FALSE(victim->IsHoldingBall());
    EXPECT_EQ(thief->AP(), ap - StealAbility::AP_COST);
    // One steal must raise the event exactly once, with the thief first and the victim second; the
    // size is asserted because the entry is read next.
    ASSERT_EQ(stolen.size(), 1u);
    EXPECT_EQ(stolen[0].first, thief);
    EXPECT_EQ(stolen[0].second, victim);
    // The effect sits half a unit above the victim's origin. The distance is compared with a small
    // tolerance because the position is made of floats.
    const glm::vec3 expected = victim->transform()->position() + glm::vec3(0.0f, 0.5f, 0.0f);
    EXPECT_LT(glm::distance(steal->TargetVFXInstance()->transform()->position(), expected), 1e-4f)
        << "the target effect plays on the victim";
    ExpectNoErrors();
}

// One way for a steal to fail. The table is built before the pawns are placed, so arrange receives
// them as arguments instead of capturing them.
struct Refusal {
    const char* name;
    std::function<void(PawnHandler* thief, PawnHandler* victim)> arrange;
    TilePos target;
};

TEST_F(BallTakers, ARefusedStealChangesNothing) {
    const std::vector<Refusal> cases = {
        {"no action points", [](PawnHandler* thief, PawnHandler*) { thief->SetAP(0); }, {3, 4}},
        {"empty tile", [](PawnHandler*, PawnHandler*) {}, {3, 2}},
        {"victim without a ball", [](PawnHandler*, PawnHandler* victim) { victim->SetIsHoldingBall(false); }, {3, 4}},
        {"thief already holds a ball", [](PawnHandler* thief, PawnHandler*) { thief->SetIsHoldingBall(true); }, {3, 4}},
        {"diagonal", [](PawnHandler* thief, PawnHandler*) { thief->SetIsHoldingBall(false); }, {4, 4}},
    };
    PawnHandler* thief = Place({3, 3}, Team::Team1, AbilityTypes::Steal);
    PawnHandler* victim = Place({3, 4}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
    PawnHandler* diagonal = Place({4, 4}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
    // The diagonal pawn is an opponent with a ball, so its position is the one thing that can rule
    // it out.
    diagonal->SetIsHoldingBall(true);
    auto* steal = AbilityOf<StealAbility>(thief);
    ASSERT_NE(steal, nullptr);
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        // Each round starts from a state in which the steal on (3, 4) would succeed, and arrange
        // then spoils one thing. Without the reset, the missing points of the first case would
        // also refuse the later ones and hide what they test.
        thief->SetAPToFull(true);
        thief->SetIsHoldingBall(false);
        victim->SetIsHoldingBall(true);
        refusal.arrange(thief, victim);
        // Taken after arrange, whose own changes to points and balls must not count as changes
        // made by the steal.
        const std::vector<vtest::PawnSummary> before = Summaries(BoardState());
        const std::size_t errors = _log.errors().size();
        ASSERT_TRUE(RunToEnd(steal->ExecuteWithTarget(refusal.target)));
        EXPECT_EQ(Summaries(BoardState()), before);
        // Exactly one new entry: a refusal that logged nothing or logged twice would fail here.
        EXPECT_EQ(_log.errors().size(), errors + 1) << "the refusal is logged";
    }
}

// ---- Tractor beam ------------------------------------------------------------------------------

TEST_F(BallTakers, TractorBeamOffersBallsInPlainSightOnly) {
    PawnHandler* puller = Place({0, 3}, Team::Team1, AbilityTypes::TractorBeam);
    Place({2, 3}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);  // stands in the way
    board->PutStaticBallToBoard({4, 3});
    board->PutStaticBallToBoard({0, 6});
    auto* beam = AbilityOf<TractorBeamAbility>(puller);
    ASSERT_NE(beam, nullptr);
    // The complement leaves out just the layers of the selection colliders, so the colliders used
    // for picking tiles do not stop the sight ray, while pawns and blocks can.
    EXPECT_EQ(beam->RaycastLayerMask(), ~board->SelectionColliderLayerMask());

    virel::AIBoardState state = BoardState();
    // The ball on (0, 6) has a clear line along column 0; the one on (4, 3) lies behind the
    // opponent on (2, 3).
    EXPECT_EQ(beam->GetTargets(state, IndexOf(state, puller)), (std::vector<TilePos>{{0, 6}}));

    puller->SetIsHoldingBall(true);
    state = BoardState();
    EXPECT_TRUE(beam->GetTargets(state, IndexOf(state, puller)).empty()) << "hands full";
    // The hands are emptied before the ball goes under the puller, so the second empty list has a
    // different cause from the first.
    puller->SetIsHoldingBall(false);
    board->PutStaticBallToBoard({0, 3});
    state = BoardState();
    EXPECT_TRUE(beam->GetTargets(state, IndexOf(state, puller)).empty()) << "a ball lies at its feet";
}

TEST_F(BallTakers, TractorBeamDoesNotOfferABallBehindABlockedTile) {
    // Replaces the match from SetUp. This load names a blocked tile and no wall, so the wall at
    // (3, 3), which would lie on the line to the ball on (4, 3), plays no part here.
    ASSERT_TRUE(LoadSmallMatch({{"BlockedTiles", {{0, 5}}}}));
    // The block itself, as a level scene places it over its tile.
    ASSERT_NE(engine::Templates::Instantiate("board/BlockedTile", glm::vec3(0.0f, 0.0f, 5.0f),
                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr),
              nullptr);
    // Lets a frame pass so that the new block is in the scene before sight is tested against it.
    Frames(1);
    PawnHandler* puller = Place({0, 3}, Team::Team1, AbilityTypes::TractorBeam);
    board->PutStaticBallToBoard({0, 6});  // behind the block
    board->PutStaticBallToBoard({4, 3});  // in plain sight
    auto* beam = AbilityOf<TractorBeamAbility>(puller);
    ASSERT_NE(beam, nullptr);
    const virel::AIBoardState state = BoardState();
    EXPECT_EQ(beam->GetTargets(state, IndexOf(state, puller)), (std::vector<TilePos>{{4, 3}}));
}

TEST_F(BallTakers, TheBeamPullsTheBallOverOnePlayOfItsAnimation) {
    PawnHandler* puller = Place({0, 3}, Team::Team1, AbilityTypes::TractorBeam);
    board->PutStaticBallToBoard({0, 6});
    // Puts a snapshot on the stack, so that the count of zero after the start shows a clearing and
    // not a stack that was empty anyway.
    board->PushNewUndoSnapShot();
    auto* beam = AbilityOf<TractorBeamAbility>(puller);
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(beam->BeamInstance(), nullptr);
    // Both handlers write into one list, so the final comparison checks the order of the events as
    // well as their number. A question mark in the text marks an event raised for the wrong pawn.
    std::vector<std::string> heard;
    virel::AbilityEvents::TractorBeamStarted.Add([&](PawnHandler* p, TilePos t) {
        heard.push_back(std::string(p == puller ? "started " : "started? ") + virel::ToText(t));
    });
    virel::AbilityEvents::TractorBeamEnded.Add([&](PawnHandler* p) { heard.push_back(p == puller ? "ended" : "ended?"); });
    const int ap = puller->AP();

    vtest::RoutineRunner* runner = Runner();
    // The next three checks run before any frame does, so the routine's first stretch, up to its
    // first wait, has to run inside this call.
    runner->Run(beam->ExecuteWithTarget({0, 6}));
    EXPECT_EQ(board->SnapShotCount(), 0) << "a pull empties the undo stack";
    EXPECT_TRUE(board->GetTilesWithStaticBalls().ToList().empty()) << "the resting ball is taken off its tile";
    EXPECT_TRUE(beam->BeamInstance()->activeSelf());

    // Halfway through the 0.9 s beam animation the ball is on its way.
    Frames(27);
    virel::DynamicBallHandler* ball = board->DynamicBallInstance();
    ASSERT_NE(ball, nullptr);
    const glm::vec3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, 0.0f, 0.05f);
    // The ball travels from z = 6 to z = 3, so a steady pull would have it at 4.5 by now. The
    // bounds allow 0.9 either way, which leaves room for easing and for a few frames of delay at
    // the start.
    EXPECT_GT(p.z, 3.6f);
    EXPECT_LT(p.z, 5.4f);
    // The ball belongs to no one while it is in flight; the puller gets it at the end of the pull.
    EXPECT_FALSE(puller->IsHoldingBall());
    EXPECT_TRUE(board->MovementOnBoardInProgress());

    // Waits for the routine and the board together, since the two need not finish in the same
    // frame.
    ASSERT_TRUE(RunUntil([&] { return runner->done && !board->MovementOnBoardInProgress(); }, 120));
    EXPECT_TRUE(puller->IsHoldingBall());
    EXPECT_EQ(puller->AP(), ap - TractorBeamAbility::AP_COST);
    EXPECT_FALSE(beam->BeamInstance()->activeSelf()) << "the beam hides when its play ends";
    EXPECT_EQ(heard, (std::vector<std::string>{"started (0, 6)", "ended"}));
    ExpectNoErrors();
}

TEST_F(BallTakers, ARefusedPullChangesNothing) {
    PawnHandler* puller = Place({0, 3}, Team::Team1, AbilityTypes::TractorBeam);
    board->PutStaticBallToBoard({0, 6});
    auto* beam = AbilityOf<TractorBeamAbility>(puller);
    ASSERT_NE(beam, nullptr);
    // Here the arrange step needs no arguments: the puller is placed before the table is built, so
    // the lambdas can capture it.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        TilePos target;
    };
    const std::vector<Case> cases = {
        {"no action points", [&] { puller->SetAP(0); }, {0, 6}},
        {"no ball there", [] {}, {5, 5}},
        {"off the board", [] {}, {9, 1}},
        {"hands full", [&] { puller->SetIsHoldingBall(true); }, {0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case's arrangement first, so that each refusal has a single cause.
        puller->SetAPToFull(true);
        puller->SetIsHoldingBall(false);
        c.arrange();
        // A pull that goes ahead empties the undo stack, so there must be something on it for a
        // refusal to keep. It is pushed after arrange, just before the count is read.
        board->PushNewUndoSnapShot();
        const int snapshots = board->SnapShotCount();
        const std::vector<vtest::PawnSummary> before = Summaries(BoardState());
        ASSERT_TRUE(RunToEnd(beam->ExecuteWithTarget(c.target)));
        EXPECT_EQ(Summaries(BoardState()), before);
        // Read from the live board: the ball must still rest on its tile, since a pull that gave
        // up halfway could already have lifted it.
        EXPECT_EQ(BallTiles(), (std::vector<TilePos>{{0, 6}}));
        EXPECT_EQ(board->SnapShotCount(), snapshots) << "a refusal keeps the undo stack";
    }
}

TEST_F(BallTakers, APullStopsCleanlyWhenTheMatchSceneUnloadsMidWay) {
    PawnHandler* puller = Place({0, 3}, Team::Team1, AbilityTypes::TractorBeam);
    board->PutStaticBallToBoard({0, 6});
    auto* beam = AbilityOf<TractorBeamAbility>(puller);
    ASSERT_NE(beam, nullptr);
    // Counts the end events, because a routine stopped by the unload must not announce an end to
    // listeners.
    int ended = 0;
    virel::AbilityEvents::TractorBeamEnded.Add([&](PawnHandler*) { ++ended; });
    vtest::RoutineRunner* runner = Runner();
    runner->Run(beam->ExecuteWithTarget({0, 6}));
    Frames(10);
    // Ten frames are far less than the beam's animation takes, so the pull is still waiting here;
    // the unload would otherwise come too late to interrupt it.
    ASSERT_FALSE(runner->done);

    LeaveMatch();
    Frames(5);
    EXPECT_TRUE(runner->done) << "the waiting routine ends with the match";
    EXPECT_EQ(ended, 0) << "nothing is announced for a pull that never finished";
    // Shows that the match was really torn down, so the quiet log was not won by a board that was
    // still alive.
    EXPECT_FALSE(kestrel::Service<virel::BoardManager>::IsValid());
    ExpectNoErrors();
}

TEST_F(BallTakers, ABeamWithoutItsAnimationStateStillEndsThePull) {
    // A beam whose animator knows one looping state, Idle. A wait for the pull state to begin can
    // never be met, which leaves the time limit as the way out.
    engine::Templates::Register("test/vfx/StuckBeam",
                                engine::Json{{"name", "StuckBeam"},
                                             {"components",
                                              {{{"type", "Animator"},
                                                {"fields",
                                                 {{"controller",
                                                   {{"defaultState", "Idle"},
                                                    {"states", {{{"name", "Idle"}, {"length", 1.0}, {"loop", true}}}}}}}}},
                                               {{"type", "TractorBeamVFX"}}}}});
    PawnHandler* puller = Place({0, 3}, Team::Team1, AbilityTypes::TractorBeam);
    board->PutStaticBallToBoard({0, 6});
    auto* beam = AbilityOf<TractorBeamAbility>(puller);
    ASSERT_NE(beam, nullptr);
    // Re-made with a beam whose animation never enters the pull state.
    engine::Json fields{{"_tractorBeamVFX_template", "test/vfx/StuckBeam"}};
    // A reading archive makes Serialize load the fields from the JSON, here the beam's template
    // name. Init has to come afterwards, since it makes the beam from the name held at that time.
    engine::Archive reader = engine::Archive::Reader(fields, "test");
    beam->Serialize(reader);
    beam->Init(puller);
    Frames(1);

    const float start = engine::Time::time();
    // The allowance is raised to 240 so that a slow finish is judged by the time check below and
    // not cut off here.
    ASSERT_TRUE(RunToEnd(beam->ExecuteWithTarget({0, 6}), 240));
    // Missing animation costs the player nothing: the pull still delivers the ball.
    EXPECT_TRUE(puller->IsHoldingBall());
    // The half second on top of the limit covers the steps around the wait.
    EXPECT_LT(engine::Time::time() - start, TractorBeamAbility::BEAM_START_LIMIT_SECONDS + 0.5f)
        << "the wait for the beam's state is bounded";
}

// ---- The computer player's simulation ------------------------------------------------------------

struct SimulationCase {
    const char* name;
    AbilityTypes ability;
    TilePos actor;
    bool actorHasBall;
    TilePos other;        // an opponent
    bool otherHasBall;
    // The resting balls, including ones that are not the target. In the third case the ball on (1,
    // 1) must still be there after the pull, in the simulation as on the board.
    std::vector<TilePos> balls;
    TilePos target;
};

// Plays each move twice from the same position, first in the simulation and then for real, and
// compares pawns and balls. If the two drift apart, the computer player plans with results that
// the game does not deliver, so a change to an ability's rules has to be made in both places.
TEST_F(BallTakers, TheSimulationAgreesWithTheRealAbility) {
    const std::vector<SimulationCase> cases = {
        {"steal from the north neighbour", AbilityTypes::Steal, {5, 1}, false, {5, 2}, true, {}, {5, 2}},
        {"steal from the west neighbour", AbilityTypes::Steal, {6, 4}, false, {5, 4}, true, {{1, 1}}, {5, 4}},
        {"pull one of two balls", AbilityTypes::TractorBeam, {5, 1}, false, {7, 5}, false, {{5, 5}, {1, 1}}, {5, 5}},
        {"pull past an opponent's side", AbilityTypes::TractorBeam, {6, 2}, false, {7, 5}, true, {{2, 2}}, {2, 2}},
    };
    for (const SimulationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh match for each case, without the wall from SetUp, so that pawns and balls of the
        // previous case cannot get into the comparison.
        ASSERT_TRUE(LoadSmallMatch());
        PawnHandler* actor = Place(c.actor, Team::Team1, c.ability);
        actor->SetIsHoldingBall(c.actorHasBall);
        PawnHandler* other = Place(c.other, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
        other->SetIsHoldingBall(c.otherHasBall);
        for (const TilePos& ball : c.balls) {
            board->PutStaticBallToBoard(ball);
        }
        // The two interfaces are looked up separately: one offers the tiles and carries out the
        // real move, the other computes the simulated one.
        virel::ITargetTileProvider* provider = nullptr;
        virel::IAIBoardStateProcessor* processor = nullptr;
        ASSERT_TRUE(actor->TryGetAbilityComponent(provider));
        ASSERT_TRUE(actor->TryGetAbilityComponent(processor));

        const virel::AIBoardState before = BoardState();
        const int index = IndexOf(before, actor);
        const std::vector<TilePos> targets = provider->GetTargets(before, index);
        // The simulation is asked only about targets that the ability offers, so an unoffered one
        // would make the comparison meaningless.
        ASSERT_NE(std::find(targets.begin(), targets.end(), c.target), targets.end()) << "the target is offered";
        // Summed up before the simulation runs. The planner tries many moves from one state, so a
        // processor that wrote into its input would spoil the moves tried after it.
        const std::vector<vtest::PawnSummary> untouched = Summaries(before);
        const virel::AIBoardState simulated = processor->ProcessAIBoardState(before, c.target, index);
        EXPECT_EQ(Summaries(before), untouched) << "the planner's state is not written";

        // The real move comes second because it changes the live board from which the starting
        // state was read.
        ASSERT_TRUE(RunToEnd(provider->ExecuteWithTarget(c.target)));
        const virel::AIBoardState after = BoardState();
        const std::vector<vtest::PawnSummary> real = Summaries(after);
        const std::vector<vtest::PawnSummary> predicted = Summaries(simulated);
        // Asserted, because the loop reads both lists by the same index. Comparing pawn by pawn
        // lets a failure name the pawn that differs.
        ASSERT_EQ(real.size(), predicted.size());
        for (std::size_t i = 0; i < real.size(); ++i) {
            EXPECT_EQ(real[i], predicted[i]) << "real " << vtest::Describe(real[i]) << ", simulated "
                                             << vtest::Describe(predicted[i]);
        }
        // Compared in sorted form, since the order in which balls are listed carries no meaning
        // and may differ between the two.
        EXPECT_EQ(SortedBalls(after), SortedBalls(simulated));
        ExpectNoErrors();
    }
}

} // namespace
