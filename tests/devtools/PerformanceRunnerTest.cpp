// The performance test runner playing shipped levels headless, frame by frame: its report,
// the harness's fields, its own data folder, and the player's files left as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/RunShuffler/RunShuffleConfig.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "kestrel/performance/PerformanceTestBridge.h"
#include "tests/support/TestSupport.h"
#include "tools/performance/PerformanceTestRunner.h"

namespace {

namespace fs = std::filesystem;
using kestrel::PerformanceTestBridge;
using virel::PerformanceTestRunner;

class PerformanceRunner : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        virel::Pathfinding::Data.Reset();
        PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE = false;
        PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_LOG_MESSAGE.clear();
        PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_SLACK_MESSAGE.clear();
        playerFolder = engine::Application::persistentDataPath();
    }
    void TearDown() override {
        EngineTest::TearDown();
        virel::Pathfinding::Data.Reset();
        virel::AbilityEvents::ClearAllListeners();
    }

    // The run's levels: one tutorial, then the story levels.
    void UseLevels(const std::string& tutorial, const std::vector<std::string>& story) {
        engine::GameObject* services = engine::GameObject::Create("Services");
        engine::DontDestroyOnLoad(services);
        auto* runs = services->AddComponent<virel::RunManager>();
        auto config = std::make_shared<virel::RunShuffleConfig>(runs->Shuffler().Config());
        config->chapter0SceneInfos = {{tutorial, "", ""}};
        for (auto& chapter : config->Chapters) {
            chapter.clear();
        }
        config->Chapters[0].push_back(virel::RunBucket{});
        config->Chapters[0][0].BucketList = story;
        runs->Shuffler().SetConfig(config);
    }

    PerformanceTestRunner* StartRunner() {
        engine::SceneManager::LoadScene(PerformanceTestRunner::kSceneName, engine::LoadSceneMode::Additive);
        Frames(1);
        engine::GameObject* holder = engine::GameObject::Find("PerformanceTestRunner");
        return holder != nullptr ? holder->GetComponent<PerformanceTestRunner>() : nullptr;
    }

    bool RunToTheEnd(PerformanceTestRunner* runner, int maxFrames) {
        for (int i = 0; i < maxFrames && !runner->finished(); ++i) {
            Frames(1);
        }
        return runner->finished();
    }

    std::string playerFolder;
};

TEST_F(PerformanceRunner, PlaysLevelsHeadlessAndWritesItsReportInAFolderOfItsOwn) {
    const fs::path playerSave = fs::path(playerFolder) / "CloudSave" / "Default" / "SaveSlot0_0.dat";
    ASSERT_TRUE(engine::FileUtil::CreateDirectories(playerSave.parent_path()));
    ASSERT_TRUE(engine::FileUtil::WriteFileAtomic(playerSave, "the player's run"));
    engine::PlayerPrefs::SetString("PlayerChoice", "kept");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    const std::string prefsBefore = *engine::FileUtil::ReadFile(fs::path(playerFolder) / "prefs.json");

    UseLevels("Level_OpenField", {"Level_TestArena", "Level_StonePillars"});
    PerformanceTestRunner* runner = StartRunner();
    ASSERT_NE(runner, nullptr) << "the runner's scene holds the runner";
    ASSERT_TRUE(RunToTheEnd(runner, 2 * 60 * 60)) << "two levels must finish well within two minutes of play";

    EXPECT_EQ(runner->levelsToTest(), (std::vector<std::string>{"Level_OpenField", "Level_StonePillars"}))
        << "a story level named with Test is left out";
    EXPECT_TRUE(runner->failedLevels().empty()) << "each level starts a new match, not the last one's board";
    ASSERT_TRUE(PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE);
    const std::string& report = PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_LOG_MESSAGE;
    // 2 s of play and 360 frames of camera turn at a fixed 1/60 s: sixty single-precision sixtieths
    // fall just short of a second, so every sample counts 61 frames.
    EXPECT_NE(report.find("Avg:*61* Best:*61* Worst:*61* - Level_OpenField"), std::string::npos) << report;
    EXPECT_NE(report.find("Avg:*61* Best:*61* Worst:*61* - Level_StonePillars"), std::string::npos) << report;
    EXPECT_EQ(report.rfind(std::string(85, '-')), report.size() - 85) << "the report ends with a rule";
    EXPECT_EQ(report.rfind("Device Model: ", 0), 0u);
    EXPECT_NE(PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_SLACK_MESSAGE.find("-Level_OpenField-"),
              std::string::npos);

    const fs::path own = fs::path(playerFolder) / PerformanceTestRunner::kDataFolder;
    EXPECT_EQ(PerformanceTestRunner::LogSavePath(), (own / "logs.txt").string());
    EXPECT_EQ(engine::FileUtil::ReadFile(own / "logs.txt").value_or(""), report);
    EXPECT_EQ(engine::FileUtil::ReadFile(playerSave).value_or(""), "the player's run");
    EXPECT_EQ(engine::FileUtil::ReadFile(fs::path(playerFolder) / "prefs.json").value_or(""), prefsBefore);
    EXPECT_FALSE(fs::exists(fs::path(playerFolder) / "logs.txt"));
}

TEST_F(PerformanceRunner, AMissingLevelIsReportedAndTheRunGoesOn) {
    UseLevels("Level_DoesNotExist", {"Level_OpenField"});
    PerformanceTestRunner* runner = StartRunner();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(RunToTheEnd(runner, 60 * 60));
    EXPECT_EQ(runner->failedLevels(), (std::vector<std::string>{"Level_DoesNotExist"}));
    EXPECT_NE(PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_LOG_MESSAGE.find("- Level_OpenField"),
              std::string::npos)
        << "the next level is still measured";
}

} // namespace
