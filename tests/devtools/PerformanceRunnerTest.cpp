// The performance test runner playing shipped levels headless, frame by frame: its report,
// the harness's fields, its own data folder, and the player's files left as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Mouse.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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
#include "tools/performance/PerformanceUI.h"
#include "tools/performance/SectionResultsUI.h"

namespace {

namespace fs = std::filesystem;
using kestrel::PerformanceTestBridge;
using virel::PerformanceTestRunner;

// Plays real levels through the performance runner and checks what it reports, which files it
// writes and what its results screen shows. A test first sets the run's levels through UseLevels,
// then loads the runner's scene with StartRunner, and steps frames until the runner says it is
// finished. The outcome is read from the runner, from the static fields of the bridge and from the
// data folder. Those statics outlast a test's engine, so set-up resets them. The on-screen fixture
// adds a window, a renderer and a simulated mouse.
class PerformanceRunner : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        virel::Pathfinding::Data.Reset();
        // These fields are static. A true left by an earlier test would let the completion check
        // pass without a finished run.
        PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE = false;
        PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_LOG_MESSAGE.clear();
        PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_SLACK_MESSAGE.clear();
        // Taken before the runner starts, so the tests can compare the player's folder with the
        // runner's own folder below it.
        playerFolder = engine::Application::persistentDataPath();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Cleared after the engine has been torn down, so that anything objects leave behind while
        // they are destroyed goes too.
        virel::Pathfinding::Data.Reset();
        virel::AbilityEvents::ClearAllListeners();
    }

    // The run's levels: one tutorial, then the story levels.
    void UseLevels(const std::string& tutorial, const std::vector<std::string>& story) {
        engine::GameObject* services = engine::GameObject::Create("Services");
        // The runner loads one level after another; without this the run manager could be lost
        // with the scene it was made in.
        engine::DontDestroyOnLoad(services);
        auto* runs = services->AddComponent<virel::RunManager>();
        // The shuffler's configuration is copied, changed and handed back whole, so settings other
        // than the levels keep their values.
        auto config = std::make_shared<virel::RunShuffleConfig>(runs->Shuffler().Config());
        config->chapter0SceneInfos = {{tutorial, "", ""}};
        // All chapters are emptied first, so that only the one bucket added to the first chapter
        // supplies story levels.
        for (auto& chapter : config->Chapters) {
            chapter.clear();
        }
        config->Chapters[0].push_back(virel::RunBucket{});
        config->Chapters[0][0].BucketList = story;
        runs->Shuffler().SetConfig(config);
    }

    // Call UseLevels first, since the run's levels are expected to be in place when the runner
    // starts. The result is null if the scene has no such object or the object has no runner, and
    // the tests assert on that before using it.
    PerformanceTestRunner* StartRunner() {
        // Additive loading keeps the scenes that are already open. The frame after it lets the
        // load take effect before the object is looked up.
        engine::SceneManager::LoadScene(PerformanceTestRunner::kSceneName, engine::LoadSceneMode::Additive);
        Frames(1);
        engine::GameObject* holder = engine::GameObject::Find("PerformanceTestRunner");
        return holder != nullptr ? holder->GetComponent<PerformanceTestRunner>() : nullptr;
    }

    // The frame limit turns a run that never ends into a failed test instead of a hang. The runner
    // must not be null.
    bool RunToTheEnd(PerformanceTestRunner* runner, int maxFrames) {
        for (int i = 0; i < maxFrames && !runner->finished(); ++i) {
            Frames(1);
        }
        return runner->finished();
    }

    std::string playerFolder;
};

TEST_F(PerformanceRunner, PlaysLevelsHeadlessAndWritesItsReportInAFolderOfItsOwn) {
    // A save and a preference are planted in the player's folder before the run, so that any write
    // to them shows at the end.
    const fs::path playerSave = fs::path(playerFolder) / "CloudSave" / "Default" / "SaveSlot0_0.dat";
    ASSERT_TRUE(engine::FileUtil::CreateDirectories(playerSave.parent_path()));
    ASSERT_TRUE(engine::FileUtil::WriteFileAtomic(playerSave, "the player's run"));
    engine::PlayerPrefs::SetString("PlayerChoice", "kept");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    // Read only after Save has succeeded, so the file exists and the optional holds its text.
    const std::string prefsBefore = *engine::FileUtil::ReadFile(fs::path(playerFolder) / "prefs.json");

    // Three levels go in but only two are played: the name Level_TestArena contains "Test".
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
    // The last place where 85 dashes begin must be 85 characters before the end, so not even a
    // line break may follow them.
    EXPECT_EQ(report.rfind(std::string(85, '-')), report.size() - 85) << "the report ends with a rule";
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(report.rfind("Device Model: ", 0), 0u);
    EXPECT_NE(PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_SLACK_MESSAGE.find("-Level_OpenField-"),
              std::string::npos);

    const fs::path own = fs::path(playerFolder) / PerformanceTestRunner::kDataFolder;
    EXPECT_EQ(PerformanceTestRunner::LogSavePath(), (own / "logs.txt").string());
    // A missing file reads as empty text and fails the comparison, instead of an empty optional
    // being dereferenced.
    EXPECT_EQ(engine::FileUtil::ReadFile(own / "logs.txt").value_or(""), report);
    EXPECT_EQ(engine::FileUtil::ReadFile(playerSave).value_or(""), "the player's run");
    EXPECT_EQ(engine::FileUtil::ReadFile(fs::path(playerFolder) / "prefs.json").value_or(""), prefsBefore);
    // The log must be in the runner's subfolder only, not beside the player's files.
    EXPECT_FALSE(fs::exists(fs::path(playerFolder) / "logs.txt"));
}

TEST_F(PerformanceRunner, AMissingLevelIsReportedAndTheRunGoesOn) {
    // The missing level is the tutorial, which comes first, so the run has to get past the failure
    // to reach the other one.
    UseLevels("Level_DoesNotExist", {"Level_OpenField"});
    PerformanceTestRunner* runner = StartRunner();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(RunToTheEnd(runner, 60 * 60));
    EXPECT_EQ(runner->failedLevels(), (std::vector<std::string>{"Level_DoesNotExist"}));
    EXPECT_NE(PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_LOG_MESSAGE.find("- Level_OpenField"),
              std::string::npos)
        << "the next level is still measured";
}

// In a window, so the renderer times the GPU and every level records its frame timings.
class PerformanceRunnerOnScreen : public PerformanceRunner {
protected:
    void SetUp() override {
        PerformanceRunner::SetUp();
        std::string reason;
        // The window comes before the render system, which needs its OpenGL context. On a machine
        // without one the skip leaves SetUp here, the test body doesn't run, and the mouse stays
        // null.
        if (!engine::Window::Open("Virel test", 640, 360, &reason)) {
            GTEST_SKIP() << "no OpenGL context here, so no frame timings: " << reason;
        }
        eng().CreateSystem<engine::RenderSystem>();
        sim.emplace();
        mouse = sim->AddMouse();
    }
    void TearDown() override {
        // The engine goes first, so its render system is torn down while the window and its
        // context still exist.
        PerformanceRunner::TearDown();
        engine::Window::Close();
    }

    void Click(engine::Component* element) {
        // Corners 0 and 2 are diagonally opposite, so their mean is the centre of the element. The
        // element must already be laid out, or the click lands elsewhere.
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        const glm::vec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5f;
        sim->MoveMouse(centre);
        // Move, press and release each get a frame of their own. Pressed and released within one
        // frame, the button might never see the mouse held down.
        Frames(1);
        sim->Press(mouse->leftButton());
        Frames(1);
        sim->Release(mouse->leftButton());
        Frames(1);
    }

    // The whole-frame 99th percentile ("12.34ms") of each level block of the report, in test order.
    static std::vector<std::string> IdlePercentiles(const std::string& report) {
        std::vector<std::string> found;
        const std::string label = "Idle 99th Percentile: [";
        // A level block without timings adds no entry, so the caller has to check the count before
        // pairing entries with rows.
        for (std::size_t at = report.find(label); at != std::string::npos; at = report.find(label, at + 1)) {
            const std::size_t start = at + label.size();
            found.push_back(report.substr(start, report.find(']', start) - start));
        }
        return found;
    }

    std::optional<engine::InputSimulator> sim;  // made with this test's engine
    engine::Mouse* mouse = nullptr;
};

TEST_F(PerformanceRunnerOnScreen, ShowsEachVisitOfALevelWithItsOwnTimingsAndTheAveragesButtonHidesThem) {
    // With equal names in both visits, only the timings can show whether a row took the wrong
    // section.
    UseLevels("Level_OpenField", {"Level_OpenField"});  // the tutorial and the story visit one level
    PerformanceTestRunner* runner = StartRunner();
    ASSERT_NE(runner, nullptr);
    virel::PerformanceUI* screen = runner->performanceTestResultsPanel();
    ASSERT_NE(screen, nullptr) << "the runner's scene holds its results screen";
    ASSERT_NE(screen->resultsCanvas(), nullptr);
    Frames(1);
    EXPECT_FALSE(screen->resultsCanvas()->enabled()) << "nothing covers the levels while they are measured";
    ASSERT_TRUE(RunToTheEnd(runner, 2 * 60 * 60));
    ASSERT_TRUE(runner->failedLevels().empty());

    EXPECT_TRUE(screen->resultsCanvas()->enabled());
    EXPECT_EQ(screen->logFilePath()->text(), "Log file path: " + PerformanceTestRunner::LogSavePath());
    const std::vector<virel::SectionResultsUI*> rows = screen->sectionRows();
    ASSERT_EQ(rows.size(), 2u);
    // Real timings differ from run to run, so no fixed figure can be expected; each row is
    // compared with the report of the same run instead.
    const std::vector<std::string> idle = IdlePercentiles(PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_LOG_MESSAGE);
    ASSERT_EQ(idle.size(), 2u) << "both visits recorded frame timings";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->title()->text(), "Level: Level_OpenField");
        EXPECT_EQ(rows[i]->fps()->text().rfind("FPS. Average:61 ", 0), 0u) << rows[i]->fps()->text();
        // The row's text must start with the 99th percentile followed by a line break. Including
        // the break stops a longer figure from matching by its first characters.
        EXPECT_EQ(rows[i]->idleResults()->text().rfind(idle[i] + "\n", 0), 0u)
            << "row " << i << " shows its own visit's frames: " << rows[i]->idleResults()->text();
        // Only the percent sign is checked, because the share depends on how fast the machine is.
        EXPECT_EQ(rows[i]->droppedFramesResults()->text().back(), '%');
    }

    Frames(2);  // the rows are laid out
    // The first click hides the statistics and the second shows them again, so the button must
    // work in both directions on every row.
    Click(screen->toggleAveragesButton());
    for (virel::SectionResultsUI* row : rows) {
        EXPECT_FALSE(row->averages()->activeSelf()) << "the button hides every row's statistics";
    }
    Click(screen->toggleAveragesButton());
    for (virel::SectionResultsUI* row : rows) {
        EXPECT_TRUE(row->averages()->activeSelf()) << "and shows them again";
    }
}

} // namespace
