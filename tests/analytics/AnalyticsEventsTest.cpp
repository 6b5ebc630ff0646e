// Moments of play against the lines the local analytics recorder appends: the
// events and their parameters as read back from the file, nothing before the
// profile allows collection, nothing once a cheat was used.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/Analytics/TesselAnalyticsProvider.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::AnalyticsService;
using virel::CharacterTypes;
using virel::Team;
using engine::Json;

class AnalyticsEvents : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        engine::AnalyticsRecorder::ResetForTests();
        AddSaveService();
        AddAnalyticsService();
        virel::TesselAnalyticsProvider::Init();
        Frames(1);
    }
    void TearDown() override {
        engine::AnalyticsRecorder::ResetForTests();
        MatchHarness::TearDown();
    }

    static void Consent() { AnalyticsService::StartAnalyticsForQuorvia("profile-42"); }

    static std::vector<Json> Lines() {
        std::vector<Json> lines;
        std::ifstream in(engine::AnalyticsRecorder::filePath());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(Json::parse(line));
        }
        return lines;
    }
    static std::vector<std::string> Names(const std::vector<Json>& lines) {
        std::vector<std::string> names;
        for (const Json& line : lines) {
            names.push_back(line["event"].get<std::string>());
        }
        return names;
    }
    static std::vector<std::string> Keys(const Json& line) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : line["parameters"].items()) {
            keys.push_back(key);
        }
        return keys;
    }
    static const Json* Find(const std::vector<Json>& lines, const std::string& name) {
        for (const Json& line : lines) {
            if (line["event"] == name) {
                return &line;
            }
        }
        return nullptr;
    }

    void PlayOpenField(std::vector<CharacterTypes> lineup) {
        save->Lineup() = std::move(lineup);
        AnalyticsService::SetLevelInformation("OpenField", 2, 3, 1, false);
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
    }
    void KnockOutTeam(Team team) {
        for (virel::PawnHandler* pawn : TeamOf(team)) {
            pawn->SetHP(0);
        }
        ASSERT_TRUE(RunUntil([this] { return match->CurrentState() == virel::MatchManager::State::Concluded; }));
    }
};

TEST_F(AnalyticsEvents, NothingIsRecordedBeforeTheProfileAllowsCollection) {
    AnalyticsService::SendLobbySeen();
    AnalyticsService::SendSlideshowSkipped();
    EXPECT_FALSE(std::filesystem::exists(engine::AnalyticsRecorder::filePath()));
    EXPECT_EQ(engine::AnalyticsRecorder::RecordedCount(), 0);

    Consent();
    AnalyticsService::SendLobbySeen();
    const std::vector<Json> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "lobbySeen");
    EXPECT_EQ(lines[0]["userId"], "profile-42") << "the profile id is the only identity";
    EXPECT_FALSE(lines[0].contains("parameters"));
    const std::string text = lines[0].dump();
    EXPECT_EQ(text.find(engine::Application::persistentDataPath()), std::string::npos);
    EXPECT_EQ(text.find(engine::Application::deviceUniqueIdentifier()), std::string::npos);
}

TEST_F(AnalyticsEvents, TheFileStartsInThePersistentFolderAndGrowsOneLinePerEvent) {
    Consent();
    AnalyticsService::SendZorDialog(true);
    AnalyticsService::SendZorDialog(false);
    EXPECT_EQ(std::filesystem::path(engine::AnalyticsRecorder::filePath()).parent_path().parent_path(),
              std::filesystem::path(engine::Application::persistentDataPath()));
    EXPECT_EQ(Names(Lines()), (std::vector<std::string>{"zorOrg", "zorAlt"}));
}

struct Situation {
    const char* name;
    std::function<void(virel::SaveGameManager&)> act;
    std::vector<std::string> events;
    // The parameters of the first event, in their order and with their values; null for none.
    Json firstParameters;
};

TEST_F(AnalyticsEvents, EachSituationRecordsItsEventsAndParameters) {
    virel::ChallengeDefinition challenge;
    challenge.Scene = "Challenge_Rooftop";
    const std::vector<Situation> situations = {
        {"ability chosen", [](auto&) { AnalyticsService::SendAbilitySelection("PowerShot", "Lasso"); },
         {"abilitySelected", "abilityNotSelected"}, Json{{"typeName", "PowerShot"}}},
        {"ability mastered", [](auto&) { AnalyticsService::SendAbilityMastered(virel::AbilityTypes::PowerShot); },
         {"abilityMastered"}, Json{{"abilityType", "PowerShot"}, {"runNumber", 5}, {"virelLevel", 1}}},
        {"challenge started", [&](auto&) { AnalyticsService::SendChallengeStarted(challenge); }, {"challengeStarted"},
         Json{{"sceneName", "Challenge_Rooftop"}, {"runNumber", 5}}},
        {"challenge won", [&](auto&) { AnalyticsService::SendChallengeWon(challenge); }, {"challengeWon"},
         Json{{"runNumber", 5}, {"mapName", "Challenge_Rooftop"}}},
        {"challenge lost", [&](auto&) { AnalyticsService::SendChallengeLost(challenge); }, {"challengeLost"},
         Json{{"runNumber", 5}, {"mapName", "Challenge_Rooftop"}}},
        {"character level up", [](auto&) { AnalyticsService::SendLevelUpEvent(CharacterTypes::Lu, 3); },
         {"characterLevelUp"},
         Json{{"mapName", "Lobby"}, {"currentChapterIndex", 1}, {"currentLevelIndex", 4}, {"currentBucketIndex", 0},
              {"typeName", "Lu"}, {"charLevel", 3}, {"runNumber", 5}}},
        {"challenge menu", [](auto&) { AnalyticsService::SendChallengeMenuSeen(true); }, {"challengeMenuSeen"},
         Json{{"pipVisible", true}}},
        {"loadout left", [](virel::SaveGameManager& s) {
             s.GetAcquiredVirelAbilities() = {virel::AbilityTypes::PowerShot};
             AnalyticsService::SendLoadoutExit(true, false, true, false, true);
         },
         {"loadOutExit"},
         Json{{"viewed", true}, {"changed", false}, {"pipVisible", true}, {"abilityCount", 1}, {"memoriaCount", 0},
              {"hadChoiceForAlly", false}, {"allyChanged", true}}},
        {"tutorial finished", [](auto&) { AnalyticsService::SendEndOfTutorial(); }, {"tutorialFinish"}, nullptr},
        {"slide show skipped", [](auto&) { AnalyticsService::SendSlideshowSkipped(); }, {"slideshowSkipped"}, nullptr},
        {"slide show waited", [](auto&) { AnalyticsService::SendSlideshowWaited(); }, {"slideshowWaited"}, nullptr},
        {"undo", [](auto&) { AnalyticsService::SendUndoPressed(); }, {"undoPressed"},
         Json{{"mapName", "Lobby"}, {"currentChapterIndex", 1}, {"currentLevelIndex", 4}, {"currentBucketIndex", 0}}},
        {"goal complete", [](auto&) { AnalyticsService::SendGoalCompleteEvent("Win3"); }, {"goalComplete"},
         Json{{"typeName", "Win3"}, {"runNumber", 5}}},
    };
    Consent();
    save->saveData()->RunCount = 5;
    AnalyticsService::SetLevelInformation("Lobby", 1, 4, 0, false);
    for (const Situation& situation : situations) {
        SCOPED_TRACE(situation.name);
        std::filesystem::remove(engine::AnalyticsRecorder::filePath());
        situation.act(*save);
        const std::vector<Json> lines = Lines();
        EXPECT_EQ(Names(lines), situation.events);
        ASSERT_FALSE(lines.empty());
        if (situation.firstParameters.is_null()) {
            EXPECT_FALSE(lines[0].contains("parameters"));
        } else {
            EXPECT_EQ(lines[0]["parameters"].dump(), situation.firstParameters.dump()) << "values and their order";
        }
    }
}

TEST_F(AnalyticsEvents, ARunStartedSoonAfterTheTutorialOrALossSaysSo) {
    Consent();
    AnalyticsService::SendStartNewRun();
    EXPECT_EQ(Names(Lines()), (std::vector<std::string>{"runStarted"})) << "nothing finished or lost yet";

    std::filesystem::remove(engine::AnalyticsRecorder::filePath());
    AnalyticsService::SendEndOfTutorial();
    AnalyticsService::SendLevelLost();
    eng().RunFrames(60, 1.0f);
    AnalyticsService::SendStartNewRun();
    EXPECT_EQ(Names(Lines()), (std::vector<std::string>{"tutorialFinish", "levelLose", "runStarted",
                                                        "runStartedAfterTutorialEnd", "runStartedAfterLevelLost"}));

    std::filesystem::remove(engine::AnalyticsRecorder::filePath());
    eng().RunFrames(70, 1.0f);
    AnalyticsService::SendStartNewRun();
    EXPECT_EQ(Names(Lines()), (std::vector<std::string>{"runStarted"})) << "130 s later";
}

TEST_F(AnalyticsEvents, AWonMatchRecordsItsStartLanguageAndWinWithTheRunSummary) {
    Consent();
    save->saveData()->RunCount = 2;
    PlayOpenField({CharacterTypes::Virel, CharacterTypes::Jayce, CharacterTypes::Lu});
    KnockOutTeam(Team::Team2);
    const std::vector<Json> lines = Lines();
    const std::vector<std::string> names = Names(lines);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "levelStart");
    EXPECT_EQ(names[1], "startLang");
    EXPECT_EQ(names.back(), "levelWin");

    EXPECT_EQ(Keys(lines[0]), (std::vector<std::string>{"mapName", "currentChapterIndex", "currentLevelIndex",
                                                         "currentBucketIndex", "abilityType", "memoriaType",
                                                         "virelLevel", "teamMaxLevel", "teamComposition",
                                                         "runNumber"}));
    EXPECT_EQ(lines[0]["parameters"]["mapName"], "OpenField");
    EXPECT_EQ(lines[0]["parameters"]["currentChapterIndex"], 2);
    EXPECT_EQ(lines[0]["parameters"]["teamComposition"], "Lu - Jayce") << "allies sorted by value, heroine left out";
    EXPECT_EQ(lines[0]["parameters"]["runNumber"], 2);
    EXPECT_TRUE(lines[1]["parameters"]["deviceLanguage"].is_string());

    const Json& win = lines.back();
    const std::vector<std::string> keys = Keys(win);
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_EQ(keys[10], "noFailMode");
    EXPECT_EQ(keys[11], "difficultyOptions");
    EXPECT_EQ(win["parameters"]["teamComposition"], "Lu - Jayce");
}

TEST_F(AnalyticsEvents, ALostMatchRecordsLevelLose) {
    Consent();
    PlayOpenField({CharacterTypes::Virel});
    KnockOutTeam(Team::Team1);
    const std::vector<Json> lines = Lines();
    ASSERT_NE(Find(lines, "levelLose"), nullptr);
    EXPECT_EQ(Find(lines, "levelWin"), nullptr);
    EXPECT_EQ((*Find(lines, "levelLose"))["parameters"]["teamComposition"], "");
    EXPECT_EQ((*Find(lines, "levelLose"))["parameters"]["teamMaxLevel"], 0);
}

TEST_F(AnalyticsEvents, OnceACheatWasUsedNoEventLeavesTheGame) {
    Consent();
    save->SetCheatWasUsed();
    AnalyticsService::SendStartNewRun();
    AnalyticsService::SendLobbySeen();
    PlayOpenField({CharacterTypes::Virel});
    KnockOutTeam(Team::Team2);
    EXPECT_TRUE(Lines().empty());
}

} // namespace

namespace {

class AnalyticsStartUp : public vtest::EngineTest {
protected:
    void TearDown() override {
        engine::AnalyticsRecorder::ResetForTests();
        engine::SceneManager::UnregisterBuilder("Empty");
        EngineTest::TearDown();
    }
};

TEST_F(AnalyticsStartUp, TheProviderIsMadeAfterTheFirstSceneAndForwardsOnlyOnceStarted) {
    engine::SceneManager::RegisterBuilder("Empty", [](engine::Scene&) {});
    eng().Start("Empty");
    engine::GameObject* provider = engine::GameObject::Find(virel::TesselAnalyticsProvider::kObjectName);
    ASSERT_NE(provider, nullptr);
    auto* service = engine::GameObject::Create("Analytics")->AddComponent<AnalyticsService>();
    ASSERT_NE(service, nullptr);
    AnalyticsService::StartAnalyticsForQuorvia("profile-7");
    AnalyticsService::SendLobbySeen();
    EXPECT_EQ(engine::AnalyticsRecorder::RecordedCount(), 0) << "nothing is forwarded before the provider started";

    Frames(1);
    ASSERT_TRUE(provider->GetComponent<virel::TesselAnalyticsProvider>()->IsSubscribed());
    AnalyticsService::StartAnalyticsForQuorvia("profile-7");
    AnalyticsService::SendLobbySeen();
    EXPECT_EQ(engine::AnalyticsRecorder::RecordedCount(), 1);
    EXPECT_EQ(engine::AnalyticsRecorder::ExternalUserId(), "profile-7");

    _log.Clear();
    AnalyticsService::SendEvent("");
    EXPECT_EQ(engine::AnalyticsRecorder::RecordedCount(), 1) << "a nameless event is refused";
    EXPECT_EQ(_log.errors().size(), 1u);
}

} // namespace
