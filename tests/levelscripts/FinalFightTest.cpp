// The final fight: waves whose crystal shields the boss, the board carried
// from wave to wave, and the two scripted scenes with unlimited action points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BossFightSupport.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/LevelScripts/MumBossFightLevelScript.h"
#include "game/LevelScripts/MumCatchLevelScript.h"
#include "game/LevelScripts/MumVoidLevelScript.h"
#include "game/UI/Manager/CanvasManager.h"

namespace {

using namespace bosstest;
using virel::MumBossFightLevelScript;
using virel::TilePos;
using virel::VirelInput;

// Returns null when the object is missing or carries another script, so a test can also use it to
// ask which scene is loaded. Fetch the script again after each load, because an earlier pointer
// belongs to the previous scene.
template <typename T>
T* SceneScript() {
    engine::GameObject* object = engine::GameObject::Find("LevelScript");
    return object ? object->GetComponent<T>() : nullptr;
}

// Matches part of a message. The tests look for "No run manager" as the sign that a script tried
// to go on to the next level: no run is active here, so the attempt ends in that error.
bool HasError(const std::vector<std::string>& errors, const std::string& text) {
    return std::find_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; }) !=
           errors.end();
}

// Drives single waves of the boss fight. EnterWave loads and starts one and waits for its crystal,
// and BreakCrystal ends it and waits for the stored board. Calling them in turn on the same save
// carries the board over, since the snapshot lives in the save.
class FinalFight : public BossScene {
protected:
    long CountOf(CharacterTypes type) const {
        const std::vector<CharacterTypes> types = Team2Types();
        return std::count(types.begin(), types.end(), type);
    }

    // The wave scene entered as the run reaches it, started, its crystal up; the script.
    MumBossFightLevelScript* EnterWave(int wave) {
        save->SaveLevelData(save->saveData()->RunShufflerData);
        const std::string scene = "Level_MumWave" + std::to_string(wave);
        EXPECT_TRUE(LoadScene(scene)) << scene;
        EXPECT_TRUE(StartMatch()) << scene;
        auto* script = SceneScript<MumBossFightLevelScript>();
        EXPECT_NE(script, nullptr);
        // The checks here are EXPECTs because a function that returns a value can't use ASSERT. A
        // failed load does not stop the test, so callers must assert the returned script
        // themselves.
        if (script != nullptr) {
            EXPECT_TRUE(RunUntil([&] { return script->Crystal() != nullptr && !VirelInput::ShouldDisableInput(); }, 300))
                << "the crystal stands and input is back";
        }
        return script;
    }

    // Knocks the crystal out and runs until the wave has stored the board for the next scene.
    void BreakCrystal(MumBossFightLevelScript* script) {
        // An ASSERT in a helper leaves the helper and not the test, so the calling test goes on to
        // its next line after a failure here.
        ASSERT_NE(script->Crystal(), nullptr);
        ASSERT_TRUE(KnockOut(script->Crystal()));
        // A filled snapshot is the signal that the wave is over. This works because the snapshot
        // is empty while a wave runs, having been used up by the load. The limit is 40 seconds at
        // 60 frames per second.
        ASSERT_TRUE(RunUntil([&] { return !save->TransSceneSnapShot().empty(); }, 2400)) << "the board is stored";
    }
};

TEST_F(FinalFight, FirstWaveShieldsTheBossUntilTheCrystalFallsThenStoresTheBoard) {
    MakeSave();
    vtest::LogRecorder log;
    MumBossFightLevelScript* script = EnterWave(1);
    ASSERT_NE(script, nullptr);
    PawnHandler* boss = script->Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->CharacterType, CharacterTypes::MumBossWave1);
    EXPECT_TRUE(boss->IsInvulnerable);
    EXPECT_EQ(script->Crystal()->CharacterType, CharacterTypes::DummyThreeHP);
    EXPECT_EQ(Team2Types(),
              (std::vector<CharacterTypes>{CharacterTypes::MumBossWave1, CharacterTypes::KidStreet, CharacterTypes::DummyThreeHP}));
    // The shield works on the HP write itself: while IsInvulnerable is set, SetHP with hp - 1
    // leaves the value at hp.
    const int hp = boss->HP();
    boss->SetHP(hp - 1);
    EXPECT_EQ(boss->HP(), hp) << "the crystal shields the boss";

    BreakCrystal(script);
    // The test knocked out the crystal alone, so the KidStreet pawn was removed by the wave's own
    // ending.
    EXPECT_EQ(Team2Types(), (std::vector<CharacterTypes>{CharacterTypes::MumBossWave1})) << "only the boss is left";
    EXPECT_FALSE(Concluded()) << "the scene is not won";
    ASSERT_TRUE(RunUntil([&] { return HasError(log.errors(), "No run manager"); }, 60 * 10))
        << "the blink goes on to the next level";
    virel::CanvasManager* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    EXPECT_TRUE(RunUntil([&] { return !canvases->BlockCanvasChanges() && !VirelInput::ShouldDisableInput(); }, 60 * 20))
        << "without a next match the screen and input come back after their time";
}

// Each pass notes the boss's tile and HP just before the crystal breaks, and the next pass expects
// to find both on its own boss. The form changes with the wave while the position and the damage
// stay.
TEST_F(FinalFight, EveryWaveCarriesTheBoardAndTurnsTheBossIntoItsNextForm) {
    MakeSave();
    const std::vector<CharacterTypes> forms{CharacterTypes::MumBossWave1, CharacterTypes::MumBossWave2,
                                            CharacterTypes::MumBossWave3};
    TilePos bossTile;
    int bossHP = 0;
    for (int wave = 1; wave <= 3; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        MumBossFightLevelScript* script = EnterWave(wave);
        ASSERT_NE(script, nullptr);
        ASSERT_NE(script->Boss(), nullptr);
        EXPECT_EQ(script->Boss()->CharacterType, forms[static_cast<std::size_t>(wave - 1)]);
        // All three forms are counted together. If the carried boss stayed on the board beside the
        // new form, the sum would be 2.
        std::size_t bosses = 0;
        for (PawnHandler* pawn : TeamOf(Team::Team2)) {
            bosses += pawn->CharacterType == CharacterTypes::MumBossWave1 || pawn->CharacterType == CharacterTypes::MumBossWave2 ||
                      pawn->CharacterType == CharacterTypes::MumBossWave3;
        }
        EXPECT_EQ(bosses, 1u) << "one boss, in this wave's form";
        // Wave 1 has no earlier board to compare with.
        if (wave > 1) {
            EXPECT_EQ(script->Boss()->MapPos(), bossTile) << "the stored board";
            EXPECT_EQ(script->Boss()->HP(), bossHP);
            EXPECT_TRUE(save->TransSceneSnapShot().empty()) << "applied once";
        }
        // The boss is hurt through its shield between waves, as the crystal's own ability would.
        script->Boss()->IsInvulnerable = false;
        // The damage must come before BreakCrystal, which is when the board is stored. Later
        // damage would be missing from the snapshot.
        script->Boss()->SetHPFromLevelScript(script->Boss()->HP() - 1);
        bossTile = script->Boss()->MapPos();
        bossHP = script->Boss()->HP();
        BreakCrystal(script);
        // The next wave is loaded once the blink of this one has given input back, so the two
        // don't overlap.
        ASSERT_TRUE(RunUntil([] { return !VirelInput::ShouldDisableInput(); }, 60 * 20));
        SaveData::LevelDialogData record;
        ASSERT_TRUE(save->GetLevelDialogData(kChapter, kLevel, record));
        EXPECT_EQ(record.State, State::Beaten) << "the wave counts as beaten";
    }
}

// The weak pointer watches the crystal's token without adding to its count, so the count shows the
// real holders alone. It must still be alive after the blink and gone once wave 2 is up, which
// ties the release to the scene load.
TEST_F(FinalFight, BrokenCrystalIsReleasedByEveryHandleWhenTheNextWaveLoads) {
    MakeSave();
    MumBossFightLevelScript* script = EnterWave(1);
    ASSERT_NE(script, nullptr);
    // A handle given back twice leaves the count below its holders: it never reaches zero, and the
    // object's last owner touches a freed token.
    const std::weak_ptr<engine::LifeToken> token = script->Crystal()->lifeToken();
    BreakCrystal(script);
    ASSERT_TRUE(RunUntil([] { return !VirelInput::ShouldDisableInput(); }, 60 * 20));
    EXPECT_FALSE(token.expired()) << "the broken crystal still stands on the old board";
    EnterWave(2);
    EXPECT_EQ(token.use_count(), 0) << "every handle to the crystal let go of it exactly once";
}

TEST_F(FinalFight, ResumedWaveWithEveryPartDoneStoresTheBoardAndMovesOn) {
    MakeSave();
    // The index is stored before the load so the script finds its parts done. The test never
    // starts a match or breaks a crystal, yet the snapshot has to appear within 60 frames.
    save->SetLevelScriptRoutineIndex(4);
    vtest::LogRecorder log;
    ASSERT_TRUE(LoadScene("Level_MumWave2"));
    ASSERT_TRUE(RunUntil([&] { return !save->TransSceneSnapShot().empty(); }, 60));
    ASSERT_TRUE(RunUntil([&] { return HasError(log.errors(), "No run manager"); }, 600)) << "straight to the next level";
}

// Saves a match in the middle of wave 1 and loads the same scene again. The resumed script must
// adopt the crystal from the snapshot, where a fresh start would spawn the wave and a crystal of
// its own.
TEST_F(FinalFight, WaveResumedWhileItsCrystalStandsKeepsThatCrystal) {
    MakeSave();
    MumBossFightLevelScript* script = EnterWave(1);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->CurrentRoutineIndex(), 1);
    const TilePos crystalTile = script->Crystal()->MapPos();
    // The snapshot is taken with the crystal up and routine index 1, and it makes the next load a
    // resume.
    save->TakeMatchSnapshot();

    ASSERT_TRUE(LoadScene("Level_MumWave1"));
    // Confirms that this load really resumed. After a fresh start the counts of one crystal and
    // one KidStreet would hold too and prove nothing.
    ASSERT_EQ(events.front(), "SceneLoaded resumed");
    script = SceneScript<MumBossFightLevelScript>();
    // Ten frames are allowed here against the 300 in EnterWave, so a script that replayed the
    // crystal's entrance should miss the limit.
    ASSERT_TRUE(RunUntil([&] { return script->Crystal() != nullptr; }, 10)) << "found at once, no pause";
    EXPECT_EQ(script->Crystal()->MapPos(), crystalTile);
    EXPECT_EQ(CountOf(CharacterTypes::DummyThreeHP), 1) << "no second crystal";
    EXPECT_EQ(CountOf(CharacterTypes::KidStreet), 1) << "the wave is not spawned again";
    EXPECT_TRUE(script->Boss()->IsInvulnerable);
    BreakCrystal(script);
}

TEST_F(FinalFight, ResetWhileTheCrystalStandsRaisesANewShieldOnTheResetBoard) {
    MakeSave();
    MumBossFightLevelScript* script = EnterWave(1);
    ASSERT_NE(script, nullptr);
    match->ResetMatch();
    // The reset event has to be awaited first. Until then the old crystal still stands and would
    // satisfy the next wait at once.
    ASSERT_TRUE(RunUntil([&] { return std::find(events.begin(), events.end(), "Reset") != events.end(); }, 300));
    // After the reset the script may still point at the old crystal while it is being removed. The
    // active and destroy-pending checks make the wait hold out for a crystal that stays.
    ASSERT_TRUE(RunUntil([&] { return script->Crystal() != nullptr && script->Crystal()->gameObject()->activeInHierarchy() &&
                                      !script->Crystal()->gameObject()->IsDestroyPending() && !VirelInput::ShouldDisableInput(); },
                         600));
    EXPECT_EQ(script->CurrentRoutineIndex(), 1);
    ASSERT_NE(script->Boss(), nullptr);
    EXPECT_FALSE(script->Boss()->gameObject()->IsDestroyPending());
    EXPECT_TRUE(script->Boss()->IsInvulnerable) << "the reset board's boss is shielded again";
    EXPECT_EQ(CountOf(CharacterTypes::DummyThreeHP), 1);
    BreakCrystal(script);
}

// Plays the three waves twice, as a nightmare run and as a story run. Waves 1 and 2 must report
// nothing; wave 3 reports the team in both runs and puts WIN_NIGHTMARE before it in the nightmare
// run.
TEST_F(FinalFight, OnlyTheThirdWaveReportsTheNightmareWinAndTheTeamBeforeItsBlink) {
    for (const bool nightmare : {true, false}) {
        SCOPED_TRACE(nightmare ? "nightmare run" : "story run");
        // Each run starts from its own save, so snapshots and progress of the nightmare run don't
        // reach the story run.
        save = nullptr;
        MakeSave();
        save->saveData()->NightmareRun = nightmare;
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Sun, CharacterTypes::Nila};
        std::vector<std::string> reported;
        vtest::LogRecorder log;
        for (int wave = 1; wave <= 3; ++wave) {
            SCOPED_TRACE("wave " + std::to_string(wave));
            reported.clear();
            MumBossFightLevelScript* script = EnterWave(wave);
            ASSERT_NE(script, nullptr);
            // The match scene's own achievements service.
            auto* achievements = kestrel::ServiceOrNull<virel::AchievementsManager>();
            ASSERT_NE(achievements, nullptr);
            // The listener is added again in each wave because the service belongs to the match
            // scene just loaded.
            achievements->OnReportAchievement.Add([&](const virel::AchievementData& data) { reported.push_back(data.steamId); });
            BreakCrystal(script);
            // Overwritten on each poll before the log is read, so it ends as the number of reports
            // present when the move to the next level was seen.
            std::size_t reportedAtBlink = 0;
            ASSERT_TRUE(RunUntil(
                [&] {
                    reportedAtBlink = reported.size();
                    return HasError(log.errors(), "No run manager");
                },
                60 * 20))
                << "the wave's blink";
            const std::vector<std::string> expected =
                wave < 3 ? std::vector<std::string>{}
                         : (nightmare ? std::vector<std::string>{"WIN_NIGHTMARE", "TEAM_SUN_NILA"}
                                      : std::vector<std::string>{"TEAM_SUN_NILA"});
            EXPECT_EQ(reported, expected);
            EXPECT_EQ(reportedAtBlink, expected.size()) << "reported before the run goes on";
            ASSERT_TRUE(RunUntil([] { return !VirelInput::ShouldDisableInput(); }, 60 * 20));
            // The error of this wave must go, or the next wave's wait for "No run manager" would
            // succeed on its first poll.
            log.Clear();
        }
    }
}

// Numbers below the table take the first form and numbers above it the last: 0 gives MumBossWave1,
// while 9 gives Mum just as 4 does.
TEST_F(FinalFight, WaveNumberOutsideTheTableUsesItsNearestForm) {
    const std::vector<std::pair<int, CharacterTypes>> cases{{0, CharacterTypes::MumBossWave1},
                                                            {4, CharacterTypes::Mum},
                                                            {9, CharacterTypes::Mum}};
    for (const auto& [wave, form] : cases) {
        SCOPED_TRACE(wave);
        save = nullptr;
        MakeSave();
        // The capture makes a named copy of wave, since a structured binding can't be captured
        // directly before C++20.
        ASSERT_TRUE(LoadScene("Level_MumWave1", [wave = wave](engine::Json& fields) { fields["_waveNumber"] = wave; }));
        EXPECT_EQ(SceneScript<MumBossFightLevelScript>()->BossCharacter(), form);
    }
}

// Covers the void and catch scenes, which start their own match. Tests wait for Started before
// they touch turns or the ball. Some then let the computer play both sides, and others place the
// ball by hand to reach an exact point.
class FinalScenes : public BossScene {
protected:
    // These scenes skip the loadout: the match starts by itself with the heroine alone.
    bool Started() {
        // The state alone is not enough: a turn change may still be running, and the tests call
        // EndTurn right after this.
        return RunUntil([&] { return match->CurrentState() == MatchManager::State::Match && !match->IsTurnChangeInProgress; },
                        1200);
    }
};

TEST_F(FinalScenes, VoidSceneWithUnlimitedActionPointsEndsItsTurnsAndItsScene) {
    // The fixed seed makes the computer's play repeatable, so a failure can be run again with the
    // same turns.
    virel::MatchSeed::SetFixed(20261227);
    MakeSave();
    vtest::LogRecorder log;
    ASSERT_TRUE(LoadScene("Level_MumVoid"));
    ASSERT_TRUE(Started());
    // The scene starts its own match: the computer takes the player's side from the next turn on.
    ComputerPlaysThePlayer();
    // The computer takes over from the next turn, so the turn already open has to be ended by hand
    // or the match would stand still.
    match->EndTurn(Team::Team1);
    auto* script = SceneScript<virel::MumVoidLevelScript>();
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->Boss(), nullptr);
    // Counts the turn starts up to the handover. It appears only in the failure message, beside
    // the later total, to show whether turns kept coming.
    const int turnStarts = [&] { return static_cast<int>(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("Started", 0) == 0; })); }();
    // 60 * 60 * 10 is 36000 frames, ten minutes of play at 60 frames per second.
    constexpr int kFrameCap = 60 * 60 * 10;
    bool done = false;
    for (int frame = 0; frame < kFrameCap && !done; ++frame) {
        Frames(1);
        done = HasError(log.errors(), "No run manager");
    }
    const auto started = std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("Started", 0) == 0; });
    ASSERT_TRUE(done) << "the scene did not reach its blink within " << kFrameCap << " frames after " << started << " (" << turnStarts << ")"
                      << " turn starts; the boss holds the ball: " << script->Boss()->IsHoldingBall();
    EXPECT_EQ(script->CurrentRoutineIndex(), 0);
    EXPECT_FALSE(Concluded()) << "the run moves on without a won match";
}

TEST_F(FinalScenes, UnlimitedActionPointsTurnsOfBothSidesEnd) {
    // No ball to catch: the scene waits, and the computer plays turn after turn with unlimited points.
    virel::MatchSeed::SetFixed(7);
    MakeSave();
    ASSERT_TRUE(LoadScene("Level_MumVoid", nullptr, [](engine::Json& level) {
        level["BallTiles"] = engine::Json::array();
    }));
    ASSERT_TRUE(Started());
    ComputerPlaysThePlayer();
    match->EndTurn(Team::Team1);
    auto* script = SceneScript<virel::MumVoidLevelScript>();
    ASSERT_NE(script, nullptr);
    // Turns are counted once the boss has unlimited points, the condition under which a turn might
    // never end.
    ASSERT_TRUE(RunUntil([&] { return script->Boss() != nullptr && script->Boss()->HasInfiniteAP(); }, 120));
    constexpr int kFrameCap = 60 * 60 * 10;
    // Compares whole event names, such as "Ended Team2". Both sides need three finished turns, so
    // one side that hangs fails the test even if the other has ended its turn.
    const auto turnsEnded = [&](const char* team) { return std::count(events.begin(), events.end(), std::string("Ended ") + team); };
    ASSERT_TRUE(RunUntil([&] { return turnsEnded("Team2") >= 3 && turnsEnded("Team1") >= 3; }, kFrameCap))
        << "turns so far: " << ::testing::PrintToString(events);
}

TEST_F(FinalScenes, TheVoidHidesTheStandardButtonsUntilItIsLeftAndTheCatchKeepsItsEndTurn) {
    for (const char* scene : {"Level_MumVoid", "Level_MumCatch"}) {
        SCOPED_TRACE(scene);
        save = nullptr;
        MakeSave();
        ASSERT_TRUE(LoadScene(scene));
        ASSERT_TRUE(Started());
        auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
        auto* hud = dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas());
        ASSERT_NE(hud, nullptr);
        engine::GameObject* buttons = hud->StandardCanvasGroup()->gameObject();
        // The script lookup picks the branch: it returns null in the void scene, which goes on to
        // the hidden-button checks below.
        if (auto* catchScene = SceneScript<virel::MumCatchLevelScript>()) {
            // Giving Mum the ball brings about the first exchange, so the buttons are checked when
            // the heroine is due to act.
            catchScene->Boss()->HoldBall();
            ASSERT_TRUE(RunUntil([&] { return catchScene->ExchangesDone() == 1; }, 1800));
            EXPECT_TRUE(buttons->activeSelf()) << "the heroine's turn must be able to end for Mum to throw back";
            continue;
        }
        ASSERT_TRUE(RunUntil([&] { return !buttons->activeSelf(); }, 120)) << "no end turn, undo or pause here";
        // Two more seconds show that the buttons stay hidden and nothing in the running turn
        // brings them back.
        Frames(120);
        EXPECT_FALSE(buttons->activeSelf());
        // The void scene's objects are dropped from the queue, or its script would be loaded into
        // the plain level and could hide the buttons again.
        extraLevelObjects = engine::Json::array();
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        EXPECT_TRUE(buttons->activeSelf()) << "the next level has its buttons back";
    }
}

TEST_F(FinalScenes, CatchScenePlayedByTheComputerOnBothSidesEndsInAWinAfterItsFourExchanges) {
    virel::MatchSeed::SetFixed(5);
    MakeSave();
    ASSERT_TRUE(LoadScene("Level_MumCatch"));
    ASSERT_TRUE(Started());
    ComputerPlaysThePlayer();
    match->EndTurn(Team::Team1);
    auto* script = SceneScript<virel::MumCatchLevelScript>();
    ASSERT_NE(script, nullptr);
    // Starts with the current count, so the list is never empty when back() is read. Later entries
    // are added on a change alone, and a jump from 1 to 3 within a frame would show as a missing
    // 2.
    std::vector<int> exchanges{script->ExchangesDone()};
    constexpr int kFrameCap = 60 * 60 * 5;
    for (int frame = 0; frame < kFrameCap && !Concluded(); ++frame) {
        Frames(1);
        if (script->ExchangesDone() != exchanges.back()) {
            exchanges.push_back(script->ExchangesDone());
        }
    }
    ASSERT_TRUE(Concluded()) << "after the exchanges " << ::testing::PrintToString(exchanges);
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
    EXPECT_EQ(exchanges, (std::vector<int>{0, 1, 2, 3, 4})) << "the ball goes back and forth four times, turn by turn";
}

// Hands the ball over by hand in place of real throws, which lets the test check before each of
// the four exchanges that the match is still open.
TEST_F(FinalScenes, CatchSceneIsWonOnlyAfterTheFourthExchangeAndSavesNothing) {
    MakeSave();
    ASSERT_TRUE(LoadScene("Level_MumCatch"));
    ASSERT_TRUE(Started());
    auto* script = SceneScript<virel::MumCatchLevelScript>();
    ASSERT_NE(script, nullptr);
    PawnHandler* mum = script->Boss();
    PawnHandler* heroine = nullptr;
    for (PawnHandler* pawn : TeamOf(Team::Team1)) {
        heroine = pawn->CharacterType == CharacterTypes::Virel ? pawn : heroine;
    }
    ASSERT_TRUE(mum && heroine);
    EXPECT_TRUE(match->UseDiscreteTurnStarts);
    EXPECT_TRUE(heroine->HasInfiniteAP());
    // Mum holds the ball first and the two then alternate, so the heroine makes the fourth and
    // last exchange.
    PawnHandler* const holders[4] = {mum, heroine, mum, heroine};
    for (int exchange = 0; exchange < 4; ++exchange) {
        EXPECT_FALSE(Concluded()) << "not won before exchange " << exchange + 1;
        PawnHandler* holder = holders[exchange];
        PawnHandler* other = holder == mum ? heroine : mum;
        // The other pawn lets go first, so the ball is never held by both at once.
        other->SetIsHoldingBall(false);
        holder->HoldBall();
        ASSERT_TRUE(RunUntil([&] { return script->ExchangesDone() == exchange + 1; }, 1800)) << "exchange " << exchange + 1;
    }
    ASSERT_TRUE(RunUntil([&] { return Concluded(); }, 60));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
    // The scene turns saving off, so even after a win there is no stored part index and no match
    // to resume.
    EXPECT_TRUE(save->SaveGameDisabled());
    EXPECT_EQ(save->LevelScriptRoutineIndex(), 0) << "no part index is stored";
    EXPECT_FALSE(save->InMatchSaveExists());
}

} // namespace
