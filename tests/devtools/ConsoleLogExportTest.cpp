// The debug console's log, its filters, the log dump and the preference reset.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Json.h"
#include "engine/io/PlayerPrefs.h"
#include "kestrel/developer-panel/DebugConsole.h"
#include "kestrel/developer-panel/DeveloperConsoleOptions.h"
#include "tests/support/TestSupport.h"

namespace {

using kestrel::DebugConsole;
using kestrel::DeveloperConsoleOptions;

class ConsoleLog : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        console.ClearEntries();
    }
    void TearDown() override {
        console.ClearEntries();
        for (const std::string& filter : console.hiddenFilters()) {
            console.ShowFilter(filter);
        }
        EngineTest::TearDown();
    }
    DebugConsole& console = DebugConsole::Instance();
};

TEST_F(ConsoleLog, TheDumpHasOneRowPerEntryAndACountOnlyForRepeats) {
    EXPECT_EQ(DeveloperConsoleOptions::BuildPlayerLogJson(), "[]") << "an empty console";
    engine::Debug::Log("loaded \"Courtyard\"");
    for (int i = 0; i < 3; ++i) {
        engine::Debug::LogWarning("slow frame");
    }
    engine::Debug::LogError("missing sprite");
    const engine::Json dump = engine::Json::parse(DeveloperConsoleOptions::BuildPlayerLogJson());
    ASSERT_EQ(dump.size(), 3u) << "identical entries are one entry";
    EXPECT_EQ(dump[0], engine::Json::array({"Log", "loaded \"Courtyard\"", ""}));
    EXPECT_EQ(dump[1], engine::Json::array({"Warning", "slow frame", "", "3"}));
    EXPECT_EQ(dump[2], engine::Json::array({"Error", "missing sprite", ""}));
}

TEST_F(ConsoleLog, TheDumpGoesToThePersistentFolderAndASecondOneReplacesIt) {
    engine::Debug::Log("first");
    ASSERT_TRUE(DeveloperConsoleOptions::EmailLogs());
    const std::filesystem::path path =
        std::filesystem::path(engine::Application::persistentDataPath()) / "consoledump.json";
    EXPECT_EQ(DeveloperConsoleOptions::DumpPath(), path.string());
    console.ClearEntries();
    engine::Debug::LogError("second");
    ASSERT_TRUE(DeveloperConsoleOptions::EmailLogs());
    const engine::Json written = engine::Json::parse(engine::FileUtil::ReadFile(path).value_or("null"));
    // The dump's own "is in" line was logged after the first dump was made, and cleared with it.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0][1], "second");
}

TEST_F(ConsoleLog, AHiddenFilterHidesEveryEntryWhoseMessageHoldsItWhateverItsLevel) {
    engine::Debug::LogError("AI: plan cut");
    engine::Debug::Log("AI: thinking");
    engine::Debug::Log("audio ready");
    console.HideFilter("AI:");
    std::vector<std::string> shown;
    for (const kestrel::ConsoleEntry& entry : console.VisibleEntries()) {
        shown.push_back(entry.message);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"audio ready"}));
    console.ShowFilter("AI:");
    console.SetLevelShown(engine::LogType::Log, false);
    EXPECT_EQ(console.VisibleEntries().size(), 1u) << "the level switch alone leaves the error";
    console.SetLevelShown(engine::LogType::Log, true);
}

TEST_F(ConsoleLog, ClearingThePreferencesEmptiesTheStoreOnDisk) {
    engine::PlayerPrefs::SetInt("MainVolumeKey", 3);
    engine::PlayerPrefs::SetString("Language", "fr");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    DeveloperConsoleOptions::ClearPlayerPrefs();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MainVolumeKey"));
    engine::PlayerPrefs::Reload();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language")) << "gone from the file too";
}

} // namespace
