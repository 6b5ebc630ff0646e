// The match flow: a new match from the scene's start through the loadout and
// the intro to alternating turns (their events, refills and turn-start
// effects) and on to a win or a loss with its outro.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/UI/Loadout/MatchIntroCanvas.h"
#include "game/UI/Manager/CanvasManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/ITurnStartFX.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace probe {

// A turn-start effect that lasts the given seconds (forever when negative) and notes each start.
class TurnStartEffect : public virel::BaseAbilityComponent, public virel::ITurnStartFX {
public:
    // With negative seconds the routine never returns by itself, which lets a test hold up the
    // turn start for good. The start is noted before any wait, so a test can tell an effect that
    // began from one that also ran to its end.
    engine::Routine TurnStartFxRoutine(virel::Team team) override {
        started.push_back(team);
        if (seconds < 0.0f) {
            while (true) {
                // Control goes back to the engine every frame; without this wait the endless loop
                // would freeze the whole run.
                co_await engine::NextFrame{};
            }
        }
        co_await engine::WaitForSeconds{seconds};
        // Reached only after the full wait, so an effect that is cut short leaves the count as it
        // was.
        ++finished;
    }
    float seconds = 1.0f;
    std::vector<virel::Team> started;
    int finished = 0;
};

} // namespace probe

namespace {

using virel::CharacterTypes;
using virel::MatchManager;
using virel::PawnHandler;
using virel::Team;
using Events = std::vector<std::string>;

// The tests drive the match through direct calls and compare the list of recorded events as a
// whole, so an extra, missing or misplaced event fails them just as a wrong state does.
class MatchFlow : public vtest::MatchHarness {
protected:
    // A new match on the open field with the lineup, started from its loadout.
    void Play(std::vector<CharacterTypes> lineup = {CharacterTypes::Virel, CharacterTypes::Lu}) {
        // The service is added only when there is none yet, so a save that a test has already
        // prepared is kept.
        if (save == nullptr) {
            AddSaveService();
        }
        // The lineup has to be in the save before the match starts, because the player's pawns are
        // made from it.
        save->Lineup() = std::move(lineup);
        // A failed ASSERT leaves only this helper and not the test that called it; the test is
        // still marked as failed.
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        // The events of loading and starting are dropped, so a test that begins with Play compares
        // only what it causes itself.
        events.clear();
    }

    // The effect joins the object that carries the pawn's abilities. Its length is set before the
    // same composition is given to the pawn again, so the pawn receives it with the effect
    // complete.
    static probe::TurnStartEffect* GiveEffect(PawnHandler* pawn, float seconds) {
        virel::AbilityComposition* composition = pawn->GetAbilityComposition();
        auto* effect = composition->gameObject()->AddComponent<probe::TurnStartEffect>();
        effect->seconds = seconds;
        pawn->SetAbilityComposition(composition);
        return effect;
    }

    // Knocks out every pawn of the team and waits for the last knock-out to complete.
    void KnockOutTeam(Team team) {
        // Setting the health to zero only begins a knock-out. The clean-up that takes the pawn off
        // the board needs further frames, which is why the helper waits afterwards.
        for (PawnHandler* pawn : TeamOf(team)) {
            pawn->SetHP(0);
        }
        ASSERT_TRUE(RunUntil([this] { return !teams->AreDeadPawnsPendingCleanUp(); }));
    }
};

TEST_F(MatchFlow, ANewMatchWaitsInItsLoadoutWithMarkersOnThePlayerStartTiles) {
    AddSaveService();
    save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu};
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    // The list holds no "MatchStarted" yet: loading alone brings the match into its intro and no
    // further.
    EXPECT_EQ(events, (Events{"SceneLoaded new", "IntroStarted"}));
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Intro);
    EXPECT_TRUE(match->IsInitialSetupComplete);
    EXPECT_TRUE(board->IsBoardLoaded());
    EXPECT_EQ(TeamOf(Team::Team2).size(), 2u) << "the opposing team exists before the loadout";
    EXPECT_TRUE(TeamOf(Team::Team1).empty());
    ASSERT_EQ(match->SpawnMarkers().size(), 3u);
    EXPECT_EQ(match->SpawnMarkers()[1]->transform()->position(), glm::vec3(1.0f, 0.0f, 0.0f));

    // Thirty idle frames show that no timer moves the match out of the loadout.
    Frames(30);
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Intro) << "the loadout waits for the player";

    ASSERT_TRUE(StartMatch());
    EXPECT_EQ(events, (Events{"SceneLoaded new", "IntroStarted", "MatchStarted new", "Started Team1"}));
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Match);
    EXPECT_TRUE(match->IsFirstTurn);
    ASSERT_EQ(TeamOf(Team::Team1).size(), 2u);
    for (PawnHandler* pawn : TeamOf(Team::Team1)) {
        EXPECT_EQ(pawn->AP(), pawn->MaxAP()) << "refilled at the turn start";
    }
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        EXPECT_EQ(pawn->AP(), 0) << "not the opposing team's turn";
    }
    // The markers are looked at one frame after the start, so their removal need not be complete
    // when StartMatch returns.
    Frames(1);
    EXPECT_TRUE(match->SpawnMarkers().empty());
    // The message is built only when the check fails, so front() is called only on a list that has
    // an entry.
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

// The save's lineup is left untouched here. The start has to fall back to one pawn and also write
// that choice into the save, which the last check reads back.
TEST_F(MatchFlow, AnEmptyLineupStartsWithTheHeroine) {
    AddSaveService();
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    ASSERT_TRUE(StartMatch());
    ASSERT_EQ(TeamOf(Team::Team1).size(), 1u);
    EXPECT_EQ(FirstOf(Team::Team1)->CharacterType, CharacterTypes::Virel);
    EXPECT_EQ(save->Lineup(), (std::vector<CharacterTypes>{CharacterTypes::Virel}));
}

// Nothing calls StartMatch here: the load by itself must reach the first turn, and "IntroStarted"
// must not appear among the events.
TEST_F(MatchFlow, ALevelThatSkipsTheLoadoutStartsWithTheHeroineAloneOnTheFirstStartTile) {
    ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}}));
    EXPECT_EQ(events, (Events{"SceneLoaded new", "MatchStarted new", "Started Team1"}));
    ASSERT_EQ(TeamOf(Team::Team1).size(), 1u);
    EXPECT_EQ(FirstOf(Team::Team1)->CharacterType, CharacterTypes::Virel);
    EXPECT_EQ(FirstOf(Team::Team1)->MapPos(), (virel::TilePos{3, 1}));
    EXPECT_TRUE(match->SpawnMarkers().empty());
}

TEST_F(MatchFlow, TheSkippedLoadoutTakesTheLevelsTeamOrItsTestPlayers) {
    // The flag is static and is read during the load, so it has to be set first. Clearing it again
    // in the start routine keeps it from reaching the next match. The level fields do not ask to
    // skip the loadout, so the flag alone brings the test players in.
    MatchManager::UseTestPlayersForNextMatch = true;
    ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"TestPlayers", {"Lu", "Jayce"}}}));
    EXPECT_FALSE(MatchManager::UseTestPlayersForNextMatch) << "cleared by the start routine";
    ASSERT_EQ(TeamOf(Team::Team1).size(), 2u);
    EXPECT_EQ(TeamOf(Team::Team1)[1]->CharacterType, CharacterTypes::Jayce);
}

TEST_F(MatchFlow, TheStartWaitsForTheScreenTransition) {
    // The transition service comes with the interface scene, which the match scene would load too.
    engine::SceneManager::LoadScene("CanvasManager", engine::LoadSceneMode::Additive);
    ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::TransitionManager>::IsValid(); }, 1));
    auto* transitions = kestrel::Service<virel::TransitionManager>::Instance();
    EXPECT_FALSE(transitions->IsTransitioning()) << "off when created";
    // The transition must be on before the level loads, since the start routine looks for it on
    // its way to the intro.
    transitions->SetEnabled(true);
    // A false result is the wanted one here: the scene is loaded, but the setup does not complete
    // while the transition runs.
    ASSERT_FALSE(LoadMatchAsset("OpenField")) << "the start routine is held";
    EXPECT_EQ(events, (Events{"SceneLoaded new"}));
    transitions->SetEnabled(false);
    ASSERT_TRUE(RunUntil([this] { return match->IsSetupFullyCompleted; }, 3));
    EXPECT_EQ(events, (Events{"SceneLoaded new", "IntroStarted"}));
}

TEST_F(MatchFlow, TheIntroRoutineRunsBeforeTheFirstTurn) {
    AddSaveService();
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    bool introDone = false;
    match->RegisterMatchIntroRoutine([&]() -> engine::Routine {
        // The half second keeps the intro running long enough for the checks after five frames to
        // see it half-way, with the match still in its Intro state.
        co_await engine::WaitForSeconds{0.5f};
        introDone = true;
    });
    match->StartMatch();
    Frames(5);
    EXPECT_TRUE(match->RunningIntroRoutine);
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Intro);
    // The state changes only once the routine has returned, so introDone must already be true when
    // this wait ends.
    ASSERT_TRUE(RunUntil([this] { return match->CurrentState() == MatchManager::State::Match; }));
    EXPECT_TRUE(introDone);
    EXPECT_FALSE(match->RunningIntroRoutine);
    EXPECT_EQ(events.back(), "Started Team1");
}

TEST_F(MatchFlow, WithoutLevelDataTheMatchIsLoggedAndNeverStarts) {
    // The scene is loaded directly and without any level data, so the managers are asked for
    // through their services below.
    engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Single);
    Frames(10);
    ASSERT_TRUE(kestrel::Service<MatchManager>::IsValid());
    EXPECT_FALSE(kestrel::Service<MatchManager>::Instance()->IsSetupFullyCompleted);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "MatchManager was called when a LevelData was not present in the scene"));
    EXPECT_TRUE(kestrel::Service<virel::TeamManager>::Instance()->GetAllActivePawns().empty());
}

TEST_F(MatchFlow, TurnsAlternateWithTheirEventsInOrder) {
    Play();
    std::vector<int> apAtEnd;
    std::vector<int> apAtStart;
    // The handlers read the points at the moment of each event, which shows on which side of the
    // event the refill falls: 0 when the first team's turn ends, the full amount when the second
    // team's turn starts.
    match->OnTeamTurnEnded.Add([&](Team) { apAtEnd.push_back(FirstOf(Team::Team2)->AP()); });
    match->OnTeamTurnStarted.Add([&](Team team, bool, bool) { apAtStart.push_back(FirstOf(team)->AP()); });
    PawnHandler* heroine = FirstOf(Team::Team1);
    // One point is spent so that a refill becomes visible. The heroine must stay at MaxAP - 1
    // through the opposing turn and be back at MaxAP when her own begins.
    heroine->SetAP(heroine->AP() - 1);

    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(events, (Events{"PreEnd Team1", "Ended Team1", "Started Team2"}));
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team2);
    EXPECT_FALSE(match->IsFirstTurn);
    const int opponentAP = FirstOf(Team::Team2)->MaxAP();
    EXPECT_EQ(apAtEnd, (std::vector<int>{0})) << "the refill belongs to the next turn start";
    EXPECT_EQ(apAtStart, (std::vector<int>{opponentAP}));
    EXPECT_EQ(heroine->AP(), heroine->MaxAP() - 1) << "a team keeps what it left until its own turn";

    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(events, (Events{"PreEnd Team1", "Ended Team1", "Started Team2", "PreEnd Team2", "Ended Team2",
                              "Started Team1"}));
    EXPECT_EQ(heroine->AP(), heroine->MaxAP());
    EXPECT_EQ(FirstOf(Team::Team2)->AP(), opponentAP) << "the opposing team keeps its points through the player's turn";
}

// Three situations follow one another: two requests in the same frame, a second request while the
// first is still waiting, and a single request in the next turn, which must not be swallowed by
// whatever blocked the earlier ones.
TEST_F(MatchFlow, ASecondEndTurnRequestInOneTurnChangesNothing) {
    Play();
    match->EndTurn(Team::Team1);
    match->EndTurn(Team::Team1);
    Frames(5);
    EXPECT_EQ(events, (Events{"PreEnd Team1", "Ended Team1", "Started Team2"}))
        << "a double tap in one frame";
    ASSERT_EQ(match->CurrentActiveTeam(), Team::Team2);

    events.clear();
    // A marked movement holds the first request after its pre-end event, which opens the gap in
    // which the second request arrives.
    board->SetMovementOnBoardInProgress(FirstOf(Team::Team2));
    match->EndTurn(Team::Team2);
    Frames(2);
    match->EndTurn(Team::Team2);
    board->StopMovementOnBoardInProgress();
    ASSERT_TRUE(RunUntil([this] { return match->CurrentActiveTeam() == Team::Team1; }, 10));
    Frames(5);
    EXPECT_EQ(events, (Events{"PreEnd Team2", "Ended Team2", "Started Team1"}))
        << "a second tap while the first waits for the board";

    events.clear();
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(events, (Events{"PreEnd Team1", "Ended Team1", "Started Team2"})) << "the next turn is heard again";
}

TEST_F(MatchFlow, EndingATurnWaitsUntilNothingMovesOnTheBoard) {
    Play();
    board->SetMovementOnBoardInProgress(FirstOf(Team::Team1));
    match->EndTurn(Team::Team1);
    Frames(20);
    // The pre-end event comes at once, while the end itself and the next start are held for as
    // long as the movement is marked.
    EXPECT_EQ(events, (Events{"PreEnd Team1"}));
    board->StopMovementOnBoardInProgress();
    ASSERT_TRUE(RunUntil([this] { return match->CurrentActiveTeam() == Team::Team2; }, 10));
    EXPECT_EQ(events, (Events{"PreEnd Team1", "Ended Team1", "Started Team2"}));
}

TEST_F(MatchFlow, TheTurnStartWaitsForEveryPawnsTurnStartEffect) {
    Play();
    // Two different lengths tell waiting side by side from waiting in turn: 0.5 and 1.0 seconds
    // take 1.0 together but 1.5 one after the other.
    probe::TurnStartEffect* ally = GiveEffect(FirstOf(Team::Team1), 0.5f);
    probe::TurnStartEffect* opponent = GiveEffect(FirstOf(Team::Team2), 1.0f);
    const float start = engine::Time::time();
    float startedAt = -1.0f;
    match->OnTeamTurnStarted.Add([&](Team, bool, bool) { startedAt = engine::Time::time(); });
    match->EndTurn(Team::Team1);
    // No frame has passed since EndTurn, so with an idle board the effects start within that very
    // call.
    EXPECT_TRUE(match->IsTurnChangeInProgress);
    EXPECT_EQ(ally->started, (std::vector<Team>{Team::Team2})) << "both teams' pawns run it, for the team of the turn";
    EXPECT_EQ(opponent->started, (std::vector<Team>{Team::Team2}));
    // The value -1 stands for "not started yet", so the first time of zero or more ends the wait.
    ASSERT_TRUE(RunUntil([&] { return startedAt >= 0.0f; }, 120));
    EXPECT_EQ(opponent->finished, 1);
    EXPECT_NEAR(startedAt - start, 1.0f, 0.05f) << "the longest effect decides";
    EXPECT_FALSE(match->IsTurnChangeInProgress);
}

// One stuck effect must not lock the game: the match stops waiting after three seconds, logs an
// error and starts the turn all the same.
TEST_F(MatchFlow, ATurnStartEffectThatNeverEndsIsCutAfterThreeSeconds) {
    Play();
    GiveEffect(FirstOf(Team::Team2), -1.0f);
    const float start = engine::Time::time();
    float startedAt = -1.0f;
    match->OnTeamTurnStarted.Add([&](Team, bool, bool) { startedAt = engine::Time::time(); });
    match->EndTurn(Team::Team1);
    ASSERT_TRUE(RunUntil([&] { return startedAt >= 0.0f; }, 400));
    EXPECT_NEAR(startedAt - start, 3.0f, 0.05f);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Turn start fx routines are taking too long to complete. Breaking out "
                                                  "of wait to prevent soft-locking game."));
}

TEST_F(MatchFlow, KnockingOutTheLastOpponentWinsWithTheWonOutro) {
    Play();
    AddAnalyticsService();
    // The first routine belongs to a win and the second to a loss. The won one lasts half a
    // second, so the test can catch the match in the Concluded state with its outro still running.
    bool outroRan = false;
    match->RegisterMatchOutroRoutines(
        [&]() -> engine::Routine {
            co_await engine::WaitForSeconds{0.5f};
            outroRan = true;
        },
        []() -> engine::Routine { co_return; });
    // The pawns are kept in a list of their own because TeamOf no longer returns a pawn once it is
    // knocked out.
    const std::vector<PawnHandler*> opponents = TeamOf(Team::Team2);
    // The tile is noted before the knock-out, while the pawn still stands on it.
    const virel::TilePos tile = opponents[0]->MapPos();
    ASSERT_TRUE(KnockOut(opponents[0]));
    EXPECT_EQ(board->GetPawnOnMapPos(tile), nullptr) << "a knock-out removes the pawn from the board";
    EXPECT_FALSE(opponents[0]->gameObject()->activeSelf()) << "deactivated, kept for undo";
    EXPECT_EQ(TeamOf(Team::Team2).size(), 1u);
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Match);

    opponents[1]->SetHP(0);
    ASSERT_TRUE(RunUntil([this] { return match->CurrentState() == MatchManager::State::Concluded; }));
    EXPECT_EQ(events, (Events{"Eliminated Team2", "Concluded Team1"}));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
    EXPECT_TRUE(match->RunningOutroRoutine);
    EXPECT_TRUE(save->InMatchEndFlow());
    EXPECT_EQ(analyticsEvents, (std::vector<std::string>{"levelWin"}));
    ASSERT_TRUE(RunUntil([&] { return outroRan; }));
    // The flag is set inside the routine, but "OutroComplete" follows only after the routine has
    // returned, so one more frame is given.
    Frames(1);
    EXPECT_EQ(events, (Events{"Eliminated Team2", "Concluded Team1", "OutroComplete"}));
    EXPECT_FALSE(match->TryEndMatch(Team::Team2)) << "nothing leaves Concluded";
}

TEST_F(MatchFlow, LosingThePlayerTeamRunsTheLostOutroAndMarksANightmareLoss) {
    Play();
    // The run is marked as a nightmare before the loss, because the keyword is set when the match
    // concludes.
    save->saveData()->NightmareRun = true;
    AddAnalyticsService();
    int lostOutros = 0;
    // The won outro may be left empty, as only the routine for the actual result is run.
    match->RegisterMatchOutroRoutines(nullptr, [&]() -> engine::Routine {
        ++lostOutros;
        co_return;
    });
    // The lost outro ends without waiting, so its completion is already among the events when the
    // clean-up is over.
    KnockOutTeam(Team::Team1);
    EXPECT_EQ(events, (Events{"Eliminated Team1", "Concluded Team2", "OutroComplete"}));
    EXPECT_EQ(lostOutros, 1);
    EXPECT_TRUE(save->CheckKeyword("NIGHTMARE_LOSS"));
    EXPECT_FALSE(save->InMatchEndFlow());
    EXPECT_EQ(analyticsEvents, (std::vector<std::string>{"levelLose"}));
}

TEST_F(MatchFlow, WithoutAnOutroTheOutroCompletesInTheSameCall) {
    Play();
    // No frame runs between this call and the check, so both events have to be raised before
    // TryEndMatch returns.
    EXPECT_TRUE(match->TryEndMatch(Team::Team2));
    EXPECT_EQ(events, (Events{"Concluded Team2", "OutroComplete"}));
}

TEST_F(MatchFlow, GuardsRefuseTheEndsTheyForbid) {
    struct Case {
        bool disallowEnd;
        bool disallowVictory;
        Team winner;
        bool accepted;
    };
    // The victory guard bars only a win of the player: with it set, Team1 is refused and Team2 is
    // accepted. The general guard refuses the opposing team's win as well, and with neither set
    // the player's win goes through.
    const Case cases[] = {
        {false, true, Team::Team1, false},
        {false, true, Team::Team2, true},
        {true, false, Team::Team2, false},
        {false, false, Team::Team1, true},
    };
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("winner ") + virel::ToString(c.winner));
        // An accepted end leaves the match in Concluded, which refuses every later end, so each
        // case first puts the state back to Match.
        match->SetCurrentState(MatchManager::State::Match);
        match->SetDisallowMatchEnd(c.disallowEnd);
        match->SetDisallowPlayerVictory(c.disallowVictory);
        events.clear();
        EXPECT_EQ(match->TryEndMatch(c.winner), c.accepted);
        EXPECT_EQ(match->CurrentState() == MatchManager::State::Concluded, c.accepted);
        EXPECT_EQ(events.empty(), !c.accepted) << "a refused end changes nothing";
    }
}

// Both guards are set, either of which would refuse a win of the player through TryEndMatch, yet
// the forced win must go through.
TEST_F(MatchFlow, ForcedResultsLiftTheGuards) {
    Play();
    match->SetDisallowMatchEnd(true);
    match->SetDisallowPlayerVictory(true);
    match->ForcePlayerWinMatch();
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Concluded);
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
}

TEST_F(MatchFlow, AGuardedEndLeavesTheEliminatedTeamsMatchRunning) {
    Play();
    match->SetDisallowMatchEnd(true);
    // Elimination and conclusion are separate steps: the team's event is still raised, and only
    // the end of the match is held back.
    KnockOutTeam(Team::Team2);
    EXPECT_EQ(events, (Events{"Eliminated Team2"}));
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Match);
}

TEST_F(MatchFlow, APlayerKnockOutInALevelThatResetsOnKnockOutResetsInsteadOfEliminating) {
    AddSaveService();
    // With a single pawn in the lineup, its knock-out would empty the team and lose the match if
    // the level did not reset.
    save->Lineup() = {CharacterTypes::Virel};
    ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"levelResetCondition", "OnKnockOut"}}));
    ASSERT_TRUE(StartMatch());
    events.clear();
    PawnHandler* heroine = FirstOf(Team::Team1);
    const virel::TilePos start = heroine->MapPos();
    heroine->SetHP(0);
    // The reset brings the heroine back, so wait for the reset rather than for her to be gone.
    ASSERT_TRUE(RunUntil([this] { return !events.empty() && events.front() == "Reset"; }));
    Frames(2);
    ASSERT_EQ(TeamOf(Team::Team1).size(), 1u);
    EXPECT_GT(TeamOf(Team::Team1).front()->HP(), 0);
    EXPECT_EQ(TeamOf(Team::Team1).front()->MapPos(), start);
    EXPECT_EQ(events, (Events{"Reset"}))
        << "the reset's end-turn request for the opposing team changes nothing during the player's turn";
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Match);
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team1);
}

// The turn begins to end and the reset then takes the place of the change of teams, so neither
// "Ended Team1" nor "Started Team2" may appear.
TEST_F(MatchFlow, ALevelThatResetsOnThePlayersTurnEndKeepsThePlayerGoing) {
    AddSaveService();
    ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"levelResetCondition", "OnPlayerTurnEnd"}}));
    ASSERT_TRUE(StartMatch());
    events.clear();
    match->EndTurn(Team::Team1);
    Frames(3);
    EXPECT_EQ(events, (Events{"PreEnd Team1", "Reset"}))
        << "the reset's request for the opposing team raises no second pre-end";
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team1);
}

TEST_F(MatchFlow, AWholeMatchByDirectCalls) {
    Play({CharacterTypes::Virel, CharacterTypes::Lu});
    // The list is taken once at the beginning, so round 0 knocks out the first opponent and round
    // 1 the second, even though TeamOf shrinks in between.
    const std::vector<PawnHandler*> opponents = TeamOf(Team::Team2);
    for (int round = 0; round < 2; ++round) {
        for (PawnHandler* pawn : TeamOf(Team::Team1)) {
            pawn->SetAP(pawn->AP() - 1);
        }
        ASSERT_TRUE(EndTurnAndWait());
        for (PawnHandler* pawn : TeamOf(Team::Team2)) {
            EXPECT_EQ(pawn->AP(), pawn->MaxAP());
            // The team is brought down to zero after its refill has been checked, so in round 1
            // the same check proves a new refill and not points left from round 0.
            pawn->SetAP(pawn->AP() - pawn->AP());
        }
        EXPECT_TRUE(teams->IsTeamAtZeroAP(Team::Team2));
        ASSERT_TRUE(EndTurnAndWait());
        // Both knock-outs fall in the player's turn, after the second turn change of the round.
        // The one in round 1 empties the team and concludes the match.
        ASSERT_TRUE(KnockOut(opponents[round]));
    }
    EXPECT_EQ(events, (Events{"PreEnd Team1", "Ended Team1", "Started Team2", "PreEnd Team2", "Ended Team2",
                              "Started Team1", "PreEnd Team1", "Ended Team1", "Started Team2", "PreEnd Team2",
                              "Ended Team2", "Started Team1", "Eliminated Team2", "Concluded Team1", "OutroComplete"}));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
    // After the conclusion a request still raises its pre-end event, but no "Ended" follows it.
    match->EndTurn(Team::Team1);
    Frames(2);
    EXPECT_EQ(events.back(), "PreEnd Team1") << "no turn ends once the match is over";
}

TEST_F(MatchFlow, TheInputModesFollowTheMatchState) {
    // The input state is static and outlives a test, so it is reset both before the first check
    // and after the last.
    virel::VirelInput::ResetForTests();
    virel::VirelInput::Bootstrap();
    AddSaveService();
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
    Frames(2);
    // The cast gives null when another canvas is on screen, and the ASSERT then stops the test
    // before the pointer is used.
    auto* loadout = dynamic_cast<virel::MatchIntroCanvas*>(
        kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
    ASSERT_NE(loadout, nullptr);
    EXPECT_TRUE(virel::VirelInput::CanUseMatchControls()) << "the loadout's map overview lets the board be tapped";
    loadout->SetState(virel::MatchIntroCanvas::State::VirelLoadout);
    EXPECT_FALSE(virel::VirelInput::CanUseMatchControls()) << "the loadout's pages";
    ASSERT_TRUE(StartMatch());
    EXPECT_TRUE(virel::VirelInput::CanUseMatchControls());
    match->TryEndMatch(Team::Team1);
    EXPECT_FALSE(virel::VirelInput::CanUseMatchControls());
    virel::VirelInput::ResetForTests();
}

TEST_F(MatchFlow, TheForcedTurnOfTheDebugPanelRefillsNothing) {
    Play();
    // The forced turn takes a shorter way than EndTurn: it raises no pre-end event, and the
    // opposing pawns keep the zero points they had before their first turn.
    match->Debug_ForceTeamTurn(Team::Team2);
    EXPECT_EQ(events, (Events{"Ended Team1", "Started Team2"}));
    EXPECT_EQ(FirstOf(Team::Team2)->AP(), 0);
}

TEST_F(MatchFlow, DifficultyOptionsApplyOnlyInRealChaptersOutsideRestFloors) {
    AddSaveService(false);
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    EXPECT_FALSE(match->ShouldApplyDifficultyOptions()) << "the tutorial chapter";
    // One condition changes at a time, with no reload between them, so the answer has to follow
    // the current chapter and level: false, then true for chapter 2, then false again on a rest
    // floor.
    save->saveData()->RunShufflerData.ChapterIndex = 2;
    EXPECT_TRUE(match->ShouldApplyDifficultyOptions());
    match->CurrentLevel()->IsRestFloor = true;
    EXPECT_FALSE(match->ShouldApplyDifficultyOptions());
}

TEST_F(MatchFlow, LevelsThatWouldGiveAnUnplayableMatchAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        engine::Json fields;  // over OpenField
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"no opponent teams", {{"OpponentTeams", engine::Json::array()}}, "OpponentTeams is empty"},
        {"an empty opponent team", {{"OpponentTeams", {{{"Team", engine::Json::array()}}}}},
         "OpponentTeams[0].Team is empty"},
        {"more opponents than start tiles",
         {{"OpponentTeams", {{{"Team", {"KidForest", "KidForest", "KidForest", "KidForest"}}}}}},
         "OpponentTeams[0].Team has 4 members but there are 3 OpponentStartTiles"},
        {"more test players than start tiles",
         {{"TestPlayers", {"Virel", "Lu", "Virel", "Lu"}}, {"PlayerStartTiles", {{3, 1}, {1, 0}}}},
         "TestPlayers has 4 members but there are 2 PlayerStartTiles"},
        {"no player start tiles", {{"PlayerStartTiles", engine::Json::array()}}, "PlayerStartTiles is empty"},
    };
    for (const Case& c : cases) {
        // The case is copied because the level's name and the skipped loadout are added to its
        // fields. Skipping the loadout means that only the refusal can keep the match from
        // starting.
        engine::Json fields = c.fields;
        fields["_levelAsset"] = "OpenField";
        fields["SkipLoadoutPhase"] = true;
        // The log keeps growing over the cases, so its length is noted here and only the errors
        // after that point are searched. Otherwise the refusal of an earlier case could satisfy a
        // later one.
        const std::size_t errorsBefore = _log.errors().size();
        EXPECT_FALSE(LoadMatch(fields)) << c.name;
        ASSERT_NE(match, nullptr) << c.name;
        EXPECT_FALSE(match->IsSetupFullyCompleted) << c.name;
        EXPECT_FALSE(board->IsBoardLoaded()) << c.name;
        EXPECT_TRUE(teams->GetAllActivePawns().empty()) << c.name;
        const std::vector<std::string> all = _log.errors();
        const std::vector<std::string> errors(all.begin() + static_cast<std::ptrdiff_t>(errorsBefore), all.end());
        EXPECT_TRUE(vtest::AnyContains(errors, std::string("level 'Level': ") + c.problem)) << c.name;
        EXPECT_TRUE(vtest::AnyContains(errors, "was refused; the match does not start")) << c.name;
        // Without this, the check for a match manager in the next case could pass on the pointer
        // left from this one.
        match = nullptr;
    }
    // The same fields without an override must start, which shows that the refusals above come
    // from the overrides alone.
    EXPECT_TRUE(LoadMatch({{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}})) << "the level as shipped plays";
}

} // namespace

namespace {

// One row of the table below: the option, the two facts about the run that can cancel it, and the
// expected result. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct FirstTurnCase {
    const char* name;
    virel::StartWithBall startWithBall;
    int chapter;
    bool nightmare;
    bool ballSpawned;
};

class FirstTurnBall : public MatchFlow, public ::testing::WithParamInterface<FirstTurnCase> {};

TEST_P(FirstTurnBall, TheStartWithBallOptionSpawnsABallOnTheFirstStartTile) {
    const FirstTurnCase& c = GetParam();
    AddSaveService();
    // The run's chapter, its nightmare flag and the option all go into the save before the match
    // loads and starts.
    save->saveData()->RunShufflerData.ChapterIndex = c.chapter;
    save->saveData()->NightmareRun = c.nightmare;
    save->saveData()->Settings.StartWithBall = c.startWithBall;
    save->Lineup() = {CharacterTypes::Virel};
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    // Counted after the load and before the start, so balls that the level itself brings are not
    // taken for the new one.
    const int ballsBefore = board->TotalBallCount();
    ASSERT_TRUE(StartMatch());
    PawnHandler* heroine = FirstOf(Team::Team1);
    // The heroine has to stand on the first start tile, or she could not pick up the ball that
    // appears there.
    ASSERT_EQ(heroine->MapPos(), match->CurrentLevel()->PlayerStartTiles[0]);
    // The pick-up clip puts the ball in hand at its event.
    ASSERT_TRUE(RunUntil([&] { return !board->MovementOnBoardInProgress() && !heroine->IsAnimatingBallPickup; }));
    EXPECT_EQ(board->TotalBallCount(), ballsBefore + (c.ballSpawned ? 1 : 0));
    EXPECT_EQ(heroine->IsHoldingBall(), c.ballSpawned) << "the pawn on the tile picks the new ball up";
}

// The first row is the only one that gives a ball. Each of the others changes one setting of it,
// so every condition is shown to cancel the ball by itself.
INSTANTIATE_TEST_SUITE_P(
    Options, FirstTurnBall,
    ::testing::Values(FirstTurnCase{"OnInAChapter", virel::StartWithBall::On, 1, false, true},
                      FirstTurnCase{"Off", virel::StartWithBall::Off, 1, false, false},
                      FirstTurnCase{"OnInTheTutorialChapter", virel::StartWithBall::On, 0, false, false},
                      FirstTurnCase{"OnInANightmareRun", virel::StartWithBall::On, 1, true, false}),
    [](const ::testing::TestParamInfo<FirstTurnCase>& info) { return std::string(info.param.name); });

} // namespace
