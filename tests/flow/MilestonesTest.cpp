// What a new player's first steps tell the platform's telemetry and the analytics: the game started
// from its first scene over the simulated platform with a signed-in profile, the tutorial run, its
// end, the first story run and a won story level.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "tests/flow/StartupFixture.h"

namespace flowtest {
namespace {

using Sent = std::vector<std::pair<std::string, std::string>>;

// Drives the real game through a new player's opening steps and checks what it reports on two
// channels. A listener on the shared analytics event copies names and parameters into the fixture,
// while telemetry is read back from the notices the simulated platform has recorded. Each test
// launches the game, runs it until the first level's match is set up, then moves runs, screens and
// matches on by direct calls and compares the reports. The listener is added in SetUp, before
// Launch, so events sent while the game starts are counted too.
class Milestones : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // Registered under this fixture's address, the key by which TearDown removes it again.
        virel::AnalyticsService::OnAnalyticEventSend.Add(
            this,
            [this](const std::string& name, const engine::Json* parameters) {
                // Both lists grow together, so one index serves both. An event without parameters
                // stores a null value to keep them in step.
                events.push_back(name);
                eventParameters.push_back(parameters != nullptr ? *parameters : engine::Json());
            },
            engine::ListenerLifetime::Persistent);
    }
    void TearDown() override {
        // The event is static and outlives the fixture. A listener left behind would write into
        // the lists of a destroyed test.
        virel::AnalyticsService::OnAnalyticEventSend.RemoveAll(this);
        StartupTest::TearDown();
    }

    // The telemetry events that reached the platform, by name and payload.
    Sent Telemetry() const {
        // Waits until the platform is idle, so that a notice still being handled is not missed by
        // the copy below.
        _platform->WaitIdle();
        Sent sent;
        for (const auto& notice : _platform->Notices()) {
            if (notice.method == "sendCLEvent") {
                // The first two arguments are the event name and its payload. Both results are
                // dereferenced unchecked, so both must be strings.
                sent.emplace_back(*notice.args[0].AsString(), *notice.args[1].AsString());
            }
        }
        return sent;
    }
    int TelemetryCount(const std::string& name) const {
        const Sent sent = Telemetry();
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const auto& e) { return e.first == name; }));
    }
    // Counts since the start of the test, as the list is never cleared. A later check therefore
    // expects the running total.
    int EventCount(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
    // Gives null while no match manager is registered, so that it can be polled during a scene
    // change.
    static virel::MatchManager* Match() {
        return kestrel::Service<virel::MatchManager>::IsValid() ? kestrel::Service<virel::MatchManager>::Instance()
                                                                : nullptr;
    }
    // True once the match is set up, which is earlier than its Match state: the tests still call
    // StartMatch and wait for that. The null test has to come before the flag is read.
    static bool MatchPlaying(const std::string& scene) {
        return ActiveSceneIs(scene) && Match() != nullptr && Match()->IsSetupFullyCompleted;
    }

    // The parameters of the first event of that name; null when it was not sent.
    engine::Json ParametersOf(const std::string& name) const {
        const auto found = std::find(events.begin(), events.end(), name);
        // The position among the names is the index of the parameters. An event sent without
        // parameters gives null as well, so null alone does not prove that nothing was sent.
        return found == events.end() ? engine::Json() : eventParameters[static_cast<std::size_t>(found - events.begin())];
    }

    std::vector<std::string> events;
    std::vector<engine::Json> eventParameters;
};

TEST_F(Milestones, TheTutorialItsEndAndTheFirstRunReachThePlatformAndTheAnalyticsByTheirNames) {
    Launch();
    ASSERT_TRUE(RunUntil([] { return MatchPlaying("Level_C0_Stage1"); }));
    EXPECT_EQ(TelemetryCount("game.inGame.FTUEStart"), 1) << "the tutorial run is the first-time experience";
    EXPECT_EQ(TelemetryCount("game.inGame.NewGameStart"), 0);
    EXPECT_EQ(EventCount("runStarted"), 0) << "the tutorial is no run of its own";

    // Ends the tutorial by a direct call instead of playing it through. No frame runs before the
    // next check, so the analytics event has to be sent within the call.
    Runs()->SetEndOfChapter0();
    EXPECT_EQ(EventCount("tutorialFinish"), 1);
    EXPECT_EQ(TelemetryCount("game.inGame.FTUEComplete"), 1);

    States()->ShowLobbyScreen();
    ASSERT_TRUE(RunUntil([] { return InState(State::Lobby); }));
    // Started only once the lobby is reached. The analytics events are again expected before
    // another frame runs.
    Runs()->StartRun();
    EXPECT_EQ(EventCount("runStarted"), 1);
    EXPECT_EQ(EventCount("runStartedAfterTutorialEnd"), 1) << "the run follows the tutorial's end within two minutes";
    EXPECT_EQ(TelemetryCount("game.inGame.NewGameStart"), 1);
    EXPECT_EQ(TelemetryCount("game.inGame.FTUEStart"), 1) << "a story run is no tutorial";
}

TEST_F(Milestones, AWonStoryLevelIsAProgressCheckpointNamedByItsPlaceInTheRun) {
    Launch();
    ASSERT_TRUE(RunUntil([] { return MatchPlaying("Level_C0_Stage1"); }));
    // The order of this list matters: the level's zero-based position in it becomes the checkpoint
    // number expected below.
    const std::vector<std::string> normal = Runs()->Shuffler().Config().GetAllNormalLevelScenes();
    // The first story level that is a match, not a slide show.
    const auto level = std::find_if(normal.begin(), normal.end(),
                                    [](const std::string& scene) { return scene.find("IntroVideo") == std::string::npos; });
    ASSERT_NE(level, normal.end());
    int chapter = -1;
    int slot = -1;
    int bucket = -1;
    // Fills the three indices from the scene name. They make up the checkpoint's name, so a failed
    // lookup ends the test here.
    ASSERT_TRUE(Runs()->Shuffler().Config().TryGetChapterAndLevelIndex(*level, chapter, slot, bucket));

    // The cursor is put on the level, and the level played as a continued run plays it.
    Runs()->JumpToMap(*level);
    ASSERT_TRUE(RunUntil([&] { return MatchPlaying(*level); }));
    Runs()->ContinueRunFromSave();
    // The jump has already left this same scene playing, so the next wait could pass at once on
    // the old match. One frame gives the continued run a chance to begin its load.
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return MatchPlaying(*level); }));
    Match()->StartMatch();
    // The win is forced only after the match has reached its Match state.
    ASSERT_TRUE(RunUntil([] { return Match()->CurrentState() == virel::MatchManager::State::Match; }));
    Match()->ForcePlayerWinMatch();
    ASSERT_TRUE(RunUntil([this] { return EventCount("levelWin") > 0; }));

    const std::string name = "Chapter" + std::to_string(chapter) + "-" + std::to_string(slot) + "-" + std::to_string(bucket);
    // Compared as exact text, so the key order and the ".0" count. A level at position 3 with
    // chapter 1, slot 0 and bucket 2 gives checkpointNumber 3.0 and checkpointName "Chapter1-0-2".
    const std::string payload = R"({"checkpointNumber":)" + std::to_string(level - normal.begin()) +
                                R"(.0,"checkpointName":")" + name + R"(","checkpointType":"LEVEL","checkpointDesc":")" +
                                *level + R"("})";
    const Sent sent = Telemetry();
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::make_pair(std::string("game.inGame.ProgressCheckpointComplete"), payload)),
              sent.end())
        << ::testing::PrintToString(sent);
}

TEST_F(Milestones, AChallengeIsReportedByItsSceneAndTheRunCountFromItsStartToItsEnd) {
    Launch();
    ASSERT_TRUE(RunUntil([] { return MatchPlaying("Level_C0_Stage1"); }));
    const auto& sets = Runs()->ChallengeDefinitions().ChallengeSets;
    ASSERT_FALSE(sets.empty());
    ASSERT_FALSE(sets[0].ChallengeList.empty());
    const std::shared_ptr<virel::ChallengeDefinition> challenge = sets[0].ChallengeList[0];
    // Read before the challenge starts. Both the start and the loss must report this same number.
    const int runNumber = Saves()->GetTotalRunCount();

    Runs()->StartChallengeLevel(challenge);
    const engine::Json started = ParametersOf("challengeStarted");
    ASSERT_TRUE(started.is_object()) << ::testing::PrintToString(events);
    EXPECT_EQ(started, (engine::Json{{"sceneName", challenge->Scene}, {"runNumber", runNumber}}));
    ASSERT_TRUE(RunUntil([&] { return MatchPlaying(challenge->Scene); }));
    Match()->StartMatch();
    ASSERT_TRUE(RunUntil([] { return Match()->CurrentState() == virel::MatchManager::State::Match; }));
    Match()->ForcePlayerLoseMatch();
    // Polling for parameters works here because this event carries some; it stays null until the
    // event arrives.
    ASSERT_TRUE(RunUntil([this] { return !ParametersOf("challengeLost").is_null(); }));
    EXPECT_EQ(ParametersOf("challengeLost"), (engine::Json{{"runNumber", runNumber}, {"mapName", challenge->Scene}}));
    EXPECT_TRUE(ParametersOf("challengeWon").is_null());
    EXPECT_EQ(TelemetryCount("game.inGame.ProgressCheckpointComplete"), 0) << "a challenge is no story level";
}

} // namespace
} // namespace flowtest
