// The computer's turns on real matches: the wait before the first action,
// throws at pawns in line, walks to a resting ball, initiative and acting
// order, a turn with nothing to do, the planner's candidates and draws, and
// the controller's designer data.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/Controllers/GoalAI/GoalOrientedAIController.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/HelperClasses/DeterministicRNG.h"
#include "tests/ai_controller/AIMatchFixture.h"
#include "tests/support/AbilitySupport.h"

namespace aitest {
namespace {

using virel::AIActionTypes;
using virel::GoalOrientedAIController;

// Runs the computer's turns on headless matches and reads the outcome from pawns, board events and
// the controller's last scores. A test opens a level, sets goals and the ball by hand, then ends
// the player's turn and steps frames until Team1 is active again. Listeners are added under the
// fixture as key and capture the test's locals by reference, so tests remove them once the turn is
// over. Tests on shipped levels load the match without Open and seed the engine's draws
// themselves. The ControllerData tests need no match and read goals from JSON.
class ControllerTurn : public AIMatch {
protected:
    void Open(const std::vector<CharacterTypes>& lineup, const std::string& levelJson) {
        // Seeded before the match is opened, so that draws made while loading repeat too.
        engine::Random::InitState(20261226);
        AIMatch::Open(lineup, levelJson);
        engine::GameObject* holder = engine::GameObject::Find("GoalOrientedAI");
        ASSERT_NE(holder, nullptr) << "the match scene carries the controller";
        ai = holder->GetComponent<GoalOrientedAIController>();
        ASSERT_NE(ai, nullptr);
        // The match seeds its AI draws from the clock; a test repeats only with a fixed state.
        board->AIRandomState() = virel::DeterministicRNG::CreateRandomState(1226);
    }

    // Goals for one kind, every other weight at its default.
    void Plan(CharacterTypes type, int permitted) {
        // Works on a copy of the whole table and hands it back, so the other kinds keep their
        // shipped goals.
        GoalOrientedAIController::CharacterGoals table = ai->CharacterGoalTable();
        Goals goals;
        goals.PermittedActions = static_cast<AIActionTypes>(permitted);
        table[type] = goals;
        ai->SetCharacterGoals(table);
    }

    // Ends the player's turn and runs until the player's next turn started.
    bool PlayComputerTurn(int maxFrames = 1800) {
        if (!EndTurnAndWait()) {
            return false;
        }
        // Both conditions are needed: the active team alone could already be Team1 while the
        // change of turn is still in progress. The frame limit turns a turn that never ends into a
        // failure instead of a hang.
        return RunUntil([this] { return match->CurrentActiveTeam() == Team::Team1 && !match->IsTurnChangeInProgress; },
                        maxFrames);
    }

    GoalOrientedAIController* ai = nullptr;
};

// Virel (1, 1) faces a kid two tiles up the same column.
constexpr const char* kColumn = R"({
    "PlayerStartTiles": [[1, 1]],
    "OpponentStartTiles": [[1, 3]],
    "OpponentTeams": [{"Team": ["KidForest"]}],
    "BallTiles": []})";

TEST_F(ControllerTurn, AHolderWithAClearLineThrowsAfterTheDelayAndTheTurnComesBack) {
    Open({CharacterTypes::Virel}, kColumn);
    PawnHandler* virel = At({1, 1});
    PawnHandler* kid = At({1, 3});
    ASSERT_NE(virel, nullptr);
    ASSERT_NE(kid, nullptr);
    // The number is a set of permission bits; 2 stands for throwing alone, so the kid cannot walk
    // off instead.
    Plan(CharacterTypes::KidForest, 2);
    kid->HoldBall();
    const int virelHP = virel->HP();

    float thrownAt = -1.0f;
    board->OnPawnThrowBall.Add(this, [&](PawnHandler* thrower, const virel::ThrowAimData&, virel::IBallThrowFX*) {
        // Only the first throw by the kid is timed; the negative start value means none has been
        // seen yet.
        if (thrower == kid && thrownAt < 0.0f) {
            thrownAt = engine::Time::time();
        }
    });
    // The two halves of PlayComputerTurn are run separately here, so that the start time and the
    // running flag can be read between them.
    ASSERT_TRUE(EndTurnAndWait());
    const float startedAt = engine::Time::time();
    EXPECT_TRUE(ai->IsTurnRunning());
    ASSERT_TRUE(RunUntil([this] { return match->CurrentActiveTeam() == Team::Team1 && !match->IsTurnChangeInProgress; },
                         1800));
    board->OnPawnThrowBall.RemoveAll(this);

    ASSERT_GE(thrownAt, 0.0f) << "the kid threw";
    // The throw may come at most 0.02 seconds before the delay is over, which allows for frame
    // steps, and less than half a second after it.
    EXPECT_GE(thrownAt - startedAt, GoalOrientedAIController::TURN_START_DELAY_SECONDS - 0.02f);
    EXPECT_LT(thrownAt - startedAt, GoalOrientedAIController::TURN_START_DELAY_SECONDS + 0.5f);
    EXPECT_LT(virel->HP(), virelHP) << "the throw hit Virel";
    EXPECT_FALSE(kid->IsHoldingBall());
    EXPECT_FALSE(ai->IsTurnRunning());
    // Guards the step back of three from the end in the next check.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"PreEnd Team2", "Ended Team2", "Started Team1"}));
}

TEST_F(ControllerTurn, EachPlanningDrawsOnceAndOnlyAPawnThatActedMayStop) {
    Open({CharacterTypes::Virel}, kColumn);
    PawnHandler* kid = At({1, 3});
    Plan(CharacterTypes::KidForest, 2);
    kid->HoldBall();
    // The throw's planning has one candidate (the hit), the next one only the board as it is
    // (nothing left to throw): two draws of one item each.
    virel::RandomGeneratorState expected = board->AIRandomState();
    // The expected state is a copy moved on by the same two draws. Even a choice among one item
    // moves the generator, so comparing states would reveal an extra or a missing draw.
    virel::DeterministicRNG::Range(0, 1, expected);
    virel::DeterministicRNG::Range(0, 1, expected);

    ASSERT_TRUE(PlayComputerTurn());
    EXPECT_EQ(board->AIRandomState(), expected);
    // The last planning offered the current board only, as the first candidate.
    ASSERT_EQ(ai->FinalStateScores().size(), 1u);
    // A count of 0 marks the board as it stands, with no action simulated on it.
    EXPECT_EQ(ai->FinalStateScores()[0].first.ActionCount, 0);
    EXPECT_EQ(kid->AP(), 1) << "skipped with one action point left";
}

// A kid two steps from a resting ball, the player far away.
constexpr const char* kBallAhead = R"({
    "PlayerStartTiles": [[0, 0]],
    "OpponentStartTiles": [[6, 6]],
    "OpponentTeams": [{"Team": ["KidForest"]}],
    "BallTiles": [[6, 4]]})";

// Plan is not called, so the goals that came with the match decide.
TEST_F(ControllerTurn, APawnWithoutTheBallWalksToPickOneUpWithTheShippedGoals) {
    Open({CharacterTypes::Virel}, kBallAhead);
    PawnHandler* kid = At({6, 6});
    ASSERT_NE(kid, nullptr);
    std::vector<PawnHandler*> pickedUp;
    board->OnPawnPickedUpBallFromFloor.Add(this, [&](PawnHandler* pawn) { pickedUp.push_back(pawn); });
    ASSERT_TRUE(PlayComputerTurn());
    board->OnPawnPickedUpBallFromFloor.RemoveAll(this);
    // Comparing the whole list also rules out a second pickup in the same turn.
    EXPECT_EQ(pickedUp, std::vector<PawnHandler*>{kid});
}

TEST_F(ControllerTurn, ATurnWithNothingToDoStillEnds) {
    Open({CharacterTypes::Virel}, kBallAhead);
    PawnHandler* kid = At({6, 6});
    Plan(CharacterTypes::KidForest, 2);  // may only throw, and holds no ball
    const float before = engine::Time::time();
    // The limit is 400 frames instead of 1800, since an idle turn has little more than the opening
    // wait to spend.
    ASSERT_TRUE(PlayComputerTurn(400));
    EXPECT_EQ(kid->MapPos(), TilePos(6, 6));
    EXPECT_TRUE(ai->FinalStateScores().empty()) << "a pawn that has not acted has no stay-put candidate";
    EXPECT_GE(engine::Time::time() - before, GoalOrientedAIController::TURN_START_DELAY_SECONDS);
    EXPECT_FALSE(ai->IsTurnRunning());
}

TEST_F(ControllerTurn, APawnWithoutActionPointsIsLeftWithoutPlanning) {
    Open({CharacterTypes::Virel}, R"({
        "PlayerStartTiles": [[0, 0]],
        "OpponentStartTiles": [[6, 6]],
        "OpponentTeams": [{"Team": ["DummyThreeHP"]}],
        "BallTiles": [[6, 4]]})");
    ASSERT_TRUE(PlayComputerTurn(400));
    // An empty candidate list alone would look like the test above, where the kid may plan but
    // finds nothing to do, so the number of end states is checked as well.
    EXPECT_EQ(ai->LastDistinctEndStates(), 0);
    EXPECT_TRUE(ai->FinalStateScores().empty());
}

// Three kids: one holding the ball far off, one a step from the ball, one far from it.
constexpr const char* kThreeKids = R"({
    "PlayerStartTiles": [[0, 0]],
    "OpponentStartTiles": [[0, 7], [4, 5], [7, 0]],
    "OpponentTeams": [{"Team": ["KidForest", "KidForest", "KidForest"]}],
    "BallTiles": [[4, 3]]})";

TEST_F(ControllerTurn, BallHoldersActFirstThenThePawnsClosestToABall) {
    Open({CharacterTypes::Virel}, kThreeKids);
    PawnHandler* farKid = At({7, 0});
    PawnHandler* nearKid = At({4, 5});
    PawnHandler* holder = At({0, 7});
    holder->HoldBall();
    // The pawns are passed in the reverse of the expected order, so returning them unsorted would
    // fail. The holder is 4 + 4 steps from the ball on (4, 3), the farthest of the three, and
    // comes first only because it holds one.
    const std::deque<engine::Ref<PawnHandler>> order = ai->OrderPawnsByHeuristic({farKid, nearKid, holder});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].get(), holder);
    EXPECT_EQ(order[1].get(), nearKid);  // 2 steps: 1 action point
    EXPECT_EQ(order[2].get(), farKid);   // 3 + 3 steps: 2 action points
}

TEST_F(ControllerTurn, HigherInitiativeGroupsActFirst) {
    Open({CharacterTypes::Virel}, R"({
        "PlayerStartTiles": [[0, 0]],
        "OpponentStartTiles": [[2, 7], [5, 7]],
        "OpponentTeams": [{"Team": ["KidForest", "KidForestSprinter"]}],
        "BallTiles": [[3, 4]]})");
    // These two checks pin the shipped data the test relies on. If the goals change, it stops here
    // and not at a puzzling order of moves.
    ASSERT_EQ(ai->InitiativeOf(CharacterTypes::KidForestSprinter), 1) << "shipped goals";
    ASSERT_EQ(ai->InitiativeOf(CharacterTypes::KidForest), 0);
    std::vector<PawnHandler*> movers;
    board->OnPawnMoveStarted.Add(this, [&](PawnHandler* pawn) {
        // A pawn is noted only when it differs from the last one noted, so several moves in a row
        // by the same pawn make one entry.
        if (pawn->PawnTeam == Team::Team2 && (movers.empty() || movers.back() != pawn)) {
            movers.push_back(pawn);
        }
    });
    ASSERT_TRUE(PlayComputerTurn());
    board->OnPawnMoveStarted.RemoveAll(this);
    ASSERT_FALSE(movers.empty());
    // The sprinter is second in the level's team list, so list order alone would have put the
    // other kid first.
    EXPECT_EQ(movers.front()->CharacterType, CharacterTypes::KidForestSprinter);
}

TEST_F(ControllerTurn, PermittedKindsFollowTheGoalsInRegistryOrder) {
    Open({CharacterTypes::Virel}, kColumn);
    PawnHandler* kid = At({1, 3});
    const auto& registry = ai->ActionRegistry();
    // The registry has its own order, which does not follow the values of the kinds. It matters
    // because permitted kinds are handed out in this order.
    const AIActionTypes order[] = {AIActionTypes::ActivateAbility, AIActionTypes::ChargeBall, AIActionTypes::Melee,
                                   AIActionTypes::PrimedThrowAbility, AIActionTypes::TargetTileAbility,
                                   AIActionTypes::Move, AIActionTypes::Throw};
    // The loop indexes the expected array by the registry's size, so the sizes must agree first.
    ASSERT_EQ(registry.size(), std::size(order));
    for (std::size_t i = 0; i < registry.size(); ++i) {
        EXPECT_EQ(registry[i]->ActionType(), order[i]) << i;
    }
    std::vector<const virel::AIActionBase*> kinds;
    Goals goals;
    // The third argument is the number of ability uses this turn. Default goals permit just moving
    // and throwing.
    ai->GetPermittedActionsForPawn(kid, goals, 0, kinds);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0]->ActionType(), AIActionTypes::Move);
    EXPECT_EQ(kinds[1]->ActionType(), AIActionTypes::Throw);
    goals.PermittedActions = AIActionTypes::Throw;
    // The same list is passed again and ends with one entry, so the call replaces the old content
    // and does not append to it.
    ai->GetPermittedActionsForPawn(kid, goals, 0, kinds);
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0]->ActionType(), AIActionTypes::Throw);
    // Throw has the lowest bit of the three and still comes out last, as in the registry.
    goals.PermittedActions = static_cast<AIActionTypes>(2 | 4 | 32);
    ai->GetPermittedActionsForPawn(kid, goals, 0, kinds);
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0]->ActionType(), AIActionTypes::ActivateAbility);
    EXPECT_EQ(kinds[1]->ActionType(), AIActionTypes::Melee);
    EXPECT_EQ(kinds[2]->ActionType(), AIActionTypes::Throw);
}

TEST_F(ControllerTurn, APawnAtItsAbilityLimitKeepsOnlyMovesAndThrows) {
    Open({CharacterTypes::Virel}, kColumn);
    PawnHandler* kid = At({1, 3});
    // The definition is shared designer data of this match only.
    auto* definition = const_cast<virel::CharacterDefAsset*>(kid->CharacterDefinition());
    ASSERT_NE(definition, nullptr);
    // With a limit of 1, a count of 0 leaves all four kinds and a count of 1 already reaches the
    // limit, leaving Move and Throw.
    definition->AbilityUseLimitPerTurn = 1;
    Goals goals;
    goals.PermittedActions = static_cast<AIActionTypes>(1 | 2 | 4 | 8);
    std::vector<const virel::AIActionBase*> kinds;
    ai->GetPermittedActionsForPawn(kid, goals, 0, kinds);
    EXPECT_EQ(kinds.size(), 4u);
    ai->GetPermittedActionsForPawn(kid, goals, 1, kinds);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0]->ActionType(), AIActionTypes::Move);
    EXPECT_EQ(kinds[1]->ActionType(), AIActionTypes::Throw);
    // The count of 5 is far above the limit used before, so the full list shows that -1 is not
    // compared as a number.
    definition->AbilityUseLimitPerTurn = -1;
    ai->GetPermittedActionsForPawn(kid, goals, 5, kinds);
    EXPECT_EQ(kinds.size(), 4u) << "-1 is no limit";
}

TEST_F(ControllerTurn, AShippedBruiserNextToThePlayerStrikes) {
    // The only ball is 4 + 3 steps from the bruiser while the player stands on the next tile, so
    // the damage is expected from a strike and not from a throw.
    Open({CharacterTypes::Virel}, R"({
        "PlayerStartTiles": [[3, 3]],
        "OpponentStartTiles": [[3, 4]],
        "OpponentTeams": [{"Team": ["KidStreetBruiser"]}],
        "BallTiles": [[7, 7]]})");
    PawnHandler* virel = At({3, 3});
    const int hp = virel->HP();
    ASSERT_TRUE(PlayComputerTurn());
    EXPECT_LT(virel->HP(), hp);
}

TEST_F(ControllerTurn, AWholeTurnOnAShippedLevelPlaysAndEnds) {
    // Open is not used here, so the seeding and the lookup of the controller are done by hand. The
    // board's own AI draws keep their clock seed, which is why the checks below do not name a
    // particular move.
    engine::Random::InitState(7);
    AddSaveService();
    save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce};
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    ASSERT_TRUE(StartMatch());
    AddEnvironment();
    ai = engine::GameObject::Find("GoalOrientedAI")->GetComponent<GoalOrientedAIController>();
    const std::vector<PawnHandler*> computer = TeamOf(Team::Team2);
    std::vector<TilePos> before;
    for (PawnHandler* pawn : computer) {
        before.push_back(pawn->MapPos());
    }
    // The second turn is played only if the first did not end the match; otherwise the wait for
    // the player's turn could fail for no good reason.
    for (int turn = 0; turn < 2 && match->CurrentState() == virel::MatchManager::State::Match; ++turn) {
        ASSERT_TRUE(PlayComputerTurn(3600)) << "turn " << turn;
    }
    bool anyMoved = false;
    for (std::size_t i = 0; i < computer.size(); ++i) {
        // One pawn on a new tile is enough, since which of them moves depends on the draws.
        anyMoved = anyMoved || computer[i]->MapPos() != before[i];
    }
    EXPECT_TRUE(anyMoved);
}

TEST_F(ControllerTurn, AControllerForTheOtherSideOrDisabledDoesNotPlay) {
    Open({CharacterTypes::Virel}, kBallAhead);
    PawnHandler* kid = At({6, 6});
    // Disabled while it is still the player's turn, so the computer's turn begins with nobody to
    // play it.
    ai->SetEnabled(false);
    ASSERT_TRUE(EndTurnAndWait());
    Frames(240);
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team2) << "nobody ends the computer's turn";
    EXPECT_EQ(kid->MapPos(), TilePos(6, 6));
}

TEST_F(ControllerTurn, ATurnEndedByOthersIsNotPlayedOnIntoThePlayersTurn) {
    Open({CharacterTypes::Virel}, kBallAhead);
    PawnHandler* kid = At({6, 6});
    // The first call hands the turn to the computer, and the second one below takes it away again
    // before the opening delay is over.
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(ai->IsTurnRunning());
    ASSERT_TRUE(EndTurnAndWait()) << "a script ends the computer's turn during its opening wait";
    EXPECT_FALSE(ai->IsTurnRunning());
    // Gives a routine left over from the cut turn time to show itself. If it went on, the kid
    // would walk during the player's turn.
    Frames(300);
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team1);
    EXPECT_EQ(kid->MapPos(), TilePos(6, 6));
    // Its next turn is played in full.
    ASSERT_TRUE(PlayComputerTurn());
    // Shows that the cut turn left nothing behind that would keep the controller from playing the
    // next one.
    EXPECT_NE(kid->MapPos(), TilePos(6, 6));
}

// A kid in one corner, Virel in the other.
constexpr const char* kCorners = R"({
    "PlayerStartTiles": [[7, 0]],
    "OpponentStartTiles": [[0, 7]],
    "OpponentTeams": [{"Team": ["KidForest"]}],
    "BallTiles": []})";

TEST_F(ControllerTurn, APawnGiftedActionPointsAfterActingIsQueuedAgainAndActs) {
    Open({CharacterTypes::Virel}, kCorners);
    PawnHandler* kid = At({0, 7});
    // Starts from an empty table, so the kid's kind is the only one with an entry.
    GoalOrientedAIController::CharacterGoals table;
    Goals approach = Silent();
    approach.PermittedActions = AIActionTypes::Move;
    // The distance to the closest enemy is the only weight above 0, so moving is judged by that
    // alone.
    approach.DistanceToClosestEnemyScore = 1.0f;
    table[CharacterTypes::KidForest] = approach;
    ai->SetCharacterGoals(table);
    int moves = 0;
    bool gifted = false;
    board->OnPawnMoved.Add(this, [&](PawnHandler* pawn, bool) {
        if (pawn != kid) {
            return;
        }
        ++moves;
        // The gift is made once, at the moment the last point is spent. Without the flag the kid
        // would be refilled each time it reached 0.
        if (!gifted && kid->AP() == 0) {
            gifted = true;
            // The points are set before the event is raised, so whoever listens already finds 2 on
            // the pawn.
            kid->SetAP(2);
            virel::AbilityEvents::NotifyAPGifted(nullptr, kid);
        }
    });
    ASSERT_TRUE(PlayComputerTurn());
    board->OnPawnMoved.RemoveAll(this);
    EXPECT_TRUE(gifted);
    // Each move costs one point here: 2 from the start and 2 from the gift make 4.
    EXPECT_EQ(moves, 4) << "two moves of its own, two with the gift";
}

TEST_F(ControllerTurn, APawnWithUnlimitedActionPointsPlaysAsManyActionsAsThePlanningLooksAhead) {
    Open({CharacterTypes::Virel}, kCorners);
    PawnHandler* kid = At({0, 7});
    Goals approach = Silent();
    approach.PermittedActions = AIActionTypes::Move;
    approach.DistanceToClosestEnemyScore = 1.0f;  // every step across the board is worth taking
    ai->SetCharacterGoals({{CharacterTypes::KidForest, approach}});
    // Running out of points can no longer end the kid's turn, so something else has to stop it.
    kid->SetInfiniteAP(true);
    int moves = 0;
    board->OnPawnMoved.Add(this, [&](PawnHandler* pawn, bool) { moves += pawn == kid ? 1 : 0; });
    ASSERT_TRUE(PlayComputerTurn(2400)) << "points that never run out must not keep the turn";
    board->OnPawnMoved.RemoveAll(this);
    // The planning depth also limits the actions a pawn plays in a turn. An exact match shows that
    // the pawn neither stops early nor goes on past it.
    EXPECT_EQ(moves, GoalOrientedAIController::MAX_PLANNING_DEPTH);
}

TEST_F(ControllerTurn, AComputerTurnOnAShippedLevelEndsWhenEveryPawnHasUnlimitedActionPoints) {
    engine::Random::InitState(7);
    AddSaveService();
    save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce};
    ASSERT_TRUE(LoadMatchAsset("Courtyard"));
    ASSERT_TRUE(StartMatch());
    AddEnvironment();
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        pawn->SetInfiniteAP(true);
    }
    // Allows 10800 frames, because each pawn may play many actions before the turn ends. Ending is
    // all this test asks for. The fixture's controller pointer stays null here, and
    // PlayComputerTurn does not need it.
    ASSERT_TRUE(PlayComputerTurn(60 * 60 * 3));
}

// An ability whose simulation promises a hit on the first opponent but which does
// nothing when carried out (as when its target turned out to be out of reach).
class FizzlingAbility : public virel::BaseAbilityComponent,
                        public virel::ITargetTileProvider,
                        public virel::IAIBoardStateProcessor {
public:
    // Offers one target, the first listed pawn of another team, wherever it stands. With no such
    // pawn the list is empty.
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actor) override {
        for (const AIPawnState& entry : state.PawnStates()) {
            if (entry.Team != state.PawnStates()[static_cast<std::size_t>(actor)].Team) {
                return {entry.MapPos};
            }
        }
        return {};
    }
    // Works on a copy and leaves the given board alone. The actor pays 1 point and the pawn on the
    // target tile loses 1 hit point, which is what the damage score rewards.
    AIBoardState ProcessAIBoardState(const AIBoardState& state, TilePos target, int actor) override {
        AIBoardState next = state;
        auto& pawns = next.EditPawnStates();
        pawns[static_cast<std::size_t>(actor)].AP -= 1;
        int hit = -1;
        // The index is filled in only if a pawn stands on the tile; otherwise the point is spent
        // and nobody is hurt.
        if (next.TryGetPawnAtPosition(target, hit)) {
            pawns[static_cast<std::size_t>(hit)].HP -= 1;
        }
        return next;
    }
    engine::Routine ExecuteWithTarget(TilePos) override {
        // Counts the call and ends at once. The live pawn does not even pay its point, so the
        // controller cannot count on points running out to stop it from trying again.
        ++executions;
        co_return;
    }
    int executions = 0;
};

TEST_F(ControllerTurn, PlaysThatChangeNothingCountAsSkipsSoTheGroupEnds) {
    Open({CharacterTypes::Virel}, R"({
        "PlayerStartTiles": [[0, 0]],
        "OpponentStartTiles": [[6, 6], [4, 6]],
        "OpponentTeams": [{"Team": ["KidForest", "KidForest"]}],
        "BallTiles": []})");
    FizzlingAbility* first = vtest::GiveAbility<FizzlingAbility>(At({6, 6}));
    FizzlingAbility* second = vtest::GiveAbility<FizzlingAbility>(At({4, 6}));
    Goals fizzle = Silent();
    // With this ability as the one permitted kind, a pawn can only try the empty play or do
    // nothing.
    fizzle.PermittedActions = AIActionTypes::TargetTileAbility;
    fizzle.EnemyDamageScore = 1.0f;  // the promised hit always beats staying put
    ai->SetCharacterGoals({{CharacterTypes::KidForest, fizzle}});
    ASSERT_TRUE(PlayComputerTurn(900)) << "two pawns whose plays change nothing must not keep the turn for ever";
    // One execution per pawn. The board looks the same after the play, so planning again would
    // promise the same hit without end.
    EXPECT_EQ(first->executions + second->executions, 2) << "each tried once, then the group was done";
}

TEST_F(ControllerTurn, CandidatesThatAllScoreAlikeAllPass) {
    Open({CharacterTypes::Virel}, kCorners);
    PawnHandler* kid = At({0, 7});
    // With all weights at 0 every move scores the same, so no candidate may be dropped for scoring
    // below another.
    Goals indifferent = Silent();
    indifferent.PermittedActions = AIActionTypes::Move;
    ai->SetCharacterGoals({{CharacterTypes::KidForest, indifferent}});
    int moves = 0;
    board->OnPawnMoved.Add(this, [&](PawnHandler* pawn, bool) { moves += pawn == kid ? 1 : 0; });
    ASSERT_TRUE(PlayComputerTurn());
    board->OnPawnMoved.RemoveAll(this);
    // Its second move may lead back to where it started: count moves, not the end tile.
    EXPECT_GE(moves, 1) << "a pawn that has not acted takes one of the equal moves";
}

// Outside a match: kept inactive, so it never wakes to look for one.
GoalOrientedAIController* Dormant(const char* name) {
    engine::GameObject* holder = engine::GameObject::Create(name);
    // Must come before the component is added, since a component on an active object could wake at
    // once.
    holder->SetActive(false);
    return holder->AddComponent<GoalOrientedAIController>();
}

TEST(ControllerData, GoalsReadFromDesignerFieldsAndBadEntriesAreReported) {
    // Declared before the engine, so it is already recording when the engine starts and is
    // destroyed after it.
    vtest::LogRecorder log;
    engine::Engine engine;
    auto* ai = Dormant("AI");
    // The defaults are read first, so the changed values further down are known to come from the
    // fields.
    EXPECT_EQ(ai->TeamToControl(), Team::Team2);
    EXPECT_TRUE(ai->CharacterGoalTable().empty());
    // The sample mixes good and bad entries: a kind given by its number, a name that does not
    // exist, and text where a score should be a number. The key 17 is read back below as
    // BigShotStreet.
    const engine::Json fields = engine::Json::parse(R"({
        "_teamToControl": 0,
        "_fallbackGoal": {"Intelligence": 80},
        "_characterGoals": {
            "KidForest": {"Initiative": 2, "LOSToEnemy": {"IHaveBallScore": 4}},
            "17": {"PermittedActions": 19},
            "NoSuchKind": {"Initiative": 9},
            "KidStreet": {"EnemyKOScore": "lots", "Initiative": 3}
        }})");
    engine::Archive reader = engine::Archive::Reader(fields, "test");
    ai->Serialize(reader);
    EXPECT_EQ(ai->TeamToControl(), Team::Team1);
    EXPECT_EQ(ai->FallbackGoal().Intelligence, 80.0f);
    EXPECT_EQ(ai->FallbackGoal().EnemyKOScore, 10.0f) << "missing fields keep their defaults";
    EXPECT_EQ(ai->InitiativeOf(CharacterTypes::KidForest), 2);
    EXPECT_EQ(ai->GoalsFor(CharacterTypes::KidForest).LOSToEnemy.IHaveBallScore, 4.0f);
    // The JSON sets only one field of this nested group, so its neighbour must keep the default of
    // -1.
    EXPECT_EQ(ai->GoalsFor(CharacterTypes::KidForest).LOSToEnemy.TheyHaveBallScore, -1.0f);
    EXPECT_EQ(ai->GoalsFor(CharacterTypes::BigShotStreet).PermittedActions, static_cast<AIActionTypes>(19));
    EXPECT_EQ(ai->InitiativeOf(CharacterTypes::KidStreet), 3) << "the fields that fit are kept";
    EXPECT_EQ(ai->GoalsFor(CharacterTypes::KidStreet).EnemyKOScore, 10.0f);
    // Three of the four entries remain. The unknown name is dropped, while the kind with one bad
    // field stays.
    EXPECT_EQ(ai->CharacterGoalTable().size(), 3u);
    // A kind without an entry plans with the fallback goals but acts in group 0.
    EXPECT_EQ(ai->GoalsFor(CharacterTypes::Lu).Intelligence, 80.0f);
    EXPECT_EQ(ai->InitiativeOf(CharacterTypes::Lu), 0);
    const auto errors = log.errors();
    // One error for the unknown name and one for the text in the score.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(vtest::AnyContains(errors, "'NoSuchKind' is not a character type"));
    EXPECT_TRUE(vtest::AnyContains(errors, "KidStreet"));

    // Written back, the table reads the same.
    engine::Json written = engine::Json::object();
    engine::Archive writer = engine::Archive::Writer(written);
    ai->Serialize(writer);
    auto* copy = Dormant("Copy");
    engine::Archive again = engine::Archive::Reader(written, "copy");
    copy->Serialize(again);
    EXPECT_EQ(copy->CharacterGoalTable().size(), 3u);
    EXPECT_EQ(copy->GoalsFor(CharacterTypes::KidForest).LOSToEnemy.IHaveBallScore, 4.0f);
    // Team2 is the default, so Team1 in the copy can only have come through the written data.
    EXPECT_EQ(copy->TeamToControl(), Team::Team1);
    // Still the two errors from the first reading, so the bad entries were not written out again.
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST(ControllerData, AMissingGoalsAssetIsReportedAndTheFallbackServes) {
    vtest::LogRecorder log;
    engine::Engine engine;
    auto* ai = Dormant("AI");
    // A string in place of the table names an asset to load the goals from.
    const engine::Json fields = engine::Json::parse(R"({"_characterGoals": "ai/NoSuchGoals"})");
    engine::Archive reader = engine::Archive::Reader(fields, "test");
    ai->Serialize(reader);
    EXPECT_TRUE(ai->CharacterGoalTable().empty());
    // Exactly one error, so the missing asset is not reported a second time for the empty table it
    // leaves.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "ai/NoSuchGoals"));
}

} // namespace
} // namespace aitest
