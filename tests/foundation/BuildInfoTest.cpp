#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/io/Application.h"
#include "engine/io/Resources.h"
#include "kestrel/core/ApplicationInfo.h"
#include "kestrel/core/BuildInfo.h"
#include "kestrel/core/CommandLineUtility.h"
#include "kestrel/core/VersionInfo.h"
#include "tests/support/TestSupport.h"

namespace {

using kestrel::ApplicationInfo;
using kestrel::BuildInfo;
using kestrel::CommandLineResult;
using kestrel::CommandLineUtility;
using kestrel::VersionInfo;

// Resources come from a private data folder and a private folder of generated resources.
class BuildResources : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetDataPath(_data.path().string());
        engine::Application::SetGeneratedDataPath(_generated.path().string());
        Reset();
    }
    void TearDown() override {
        engine::Application::SetDataPath("");
        engine::Application::SetGeneratedDataPath("");
        Reset();
    }
    static void Reset() {
        BuildInfo::ResetForTests();
        VersionInfo::ResetForTests();
        ApplicationInfo::ResetForTests();
    }
    vtest::TempFolder _data;
    vtest::TempFolder _generated;
    vtest::LogRecorder _log;
};

TEST_F(BuildResources, MissingTextResourcesReadNotFoundForTheWholeRun) {
    EXPECT_EQ(ApplicationInfo::bundleVersion(), "Not Found");
    _data.Write("bundle-version.txt", "1.2.3");
    EXPECT_EQ(ApplicationInfo::bundleVersion(), "Not Found") << "a missing file is looked for once";

    _data.Write("build-time.txt", "");
    EXPECT_EQ(ApplicationInfo::buildTime(), "Not Found") << "an empty file counts as missing";
}

TEST_F(BuildResources, TextResourcesAreReadOnceAndKept) {
    _data.Write("bundle-version.txt", "0.1.0+abc");
    _data.Write("build-time.txt", "2025-01-02 03:04:05 UTC");
    EXPECT_EQ(ApplicationInfo::bundleVersion(), "0.1.0+abc");
    EXPECT_EQ(ApplicationInfo::buildTime(), "2025-01-02 03:04:05 UTC");
    _data.Write("bundle-version.txt", "changed");
    EXPECT_EQ(ApplicationInfo::bundleVersion(), "0.1.0+abc");
}

TEST_F(BuildResources, DataAssetsAreLookedForUntilTheyExistThenKept) {
    EXPECT_EQ(VersionInfo::Current(), nullptr);
    EXPECT_EQ(BuildInfo::Current(), nullptr);
    _data.Write("VersionInfo.json", R"({"version":"0.1.0","buildNumber":"42"})");
    _data.Write("BuildInfo.json", R"({"builtByUser":"ci","buildTime":"now","levelNames":["Lobby","MatchScene"],
        "levelPaths":["scenes/Lobby.json","scenes/MatchScene.json"],"scriptingSymbols":"NDEBUG"})");
    ASSERT_NE(VersionInfo::Current(), nullptr) << "an absent asset is looked for again";
    EXPECT_EQ(VersionInfo::Current()->version, "0.1.0");
    EXPECT_EQ(VersionInfo::Current()->buildNumber, "42");
    ASSERT_NE(BuildInfo::Current(), nullptr);
    EXPECT_EQ(BuildInfo::Current()->levelNames, (std::vector<std::string>{"Lobby", "MatchScene"}));
    EXPECT_EQ(BuildInfo::Current()->levelPaths[1], "scenes/MatchScene.json");
    EXPECT_EQ(BuildInfo::Current()->builtByUser, "ci");

    _data.Write("VersionInfo.json", R"({"version":"9.9.9"})");
    EXPECT_EQ(VersionInfo::Current()->version, "0.1.0") << "a found asset is kept";
}

TEST_F(BuildResources, AnAssetOfTheWrongShapeIsNone) {
    _data.Write("VersionInfo.json", R"(["not", "a", "record"])");
    EXPECT_EQ(VersionInfo::Current(), nullptr);
}

TEST_F(BuildResources, TheBuildsOwnResourcesWinOverStaleCopiesInTheDataFolder) {
    _data.Write("VersionInfo.json", R"({"version":"0.0.1-stale"})");
    _data.Write("bundle-version.txt", "0.0.1-stale");
    _generated.Write("VersionInfo.json", R"({"version":"0.2.0","buildNumber":"7"})");
    _generated.Write("bundle-version.txt", "0.2.0");
    ASSERT_NE(VersionInfo::Current(), nullptr);
    EXPECT_EQ(VersionInfo::Current()->version, "0.2.0");
    EXPECT_EQ(ApplicationInfo::bundleVersion(), "0.2.0");
    _data.Write("levels/Only.json", "{}");
    EXPECT_TRUE(engine::Resources::LoadJson("levels/Only").has_value()) << "designer data still comes from data/";
}

TEST(BuildOutput, TheBuildWritesItsResourcesIntoItsOwnFolderNotTheSourceData) {
    // Written by the build from the project version into the build folder; found through the resources.
    engine::Application::SetDataPath(VIREL_DATA_DIR);
    const std::string generated = engine::Application::generatedDataPath();
    ASSERT_FALSE(generated.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(generated) / "BuildInfo.json"));
    EXPECT_NE(std::filesystem::path(generated).parent_path(), std::filesystem::path(VIREL_DATA_DIR).parent_path())
        << "not in the source tree";
    VersionInfo::ResetForTests();
    BuildInfo::ResetForTests();
    ApplicationInfo::ResetForTests();
    ASSERT_NE(VersionInfo::Current(), nullptr);
    EXPECT_EQ(VersionInfo::Current()->version.rfind(VIREL_VERSION, 0), 0u) << VersionInfo::Current()->version;
    ASSERT_NE(BuildInfo::Current(), nullptr);
    EXPECT_FALSE(BuildInfo::Current()->buildTime.empty());
    EXPECT_EQ(BuildInfo::Current()->levelNames.size(), BuildInfo::Current()->levelPaths.size());
    EXPECT_EQ(ApplicationInfo::bundleVersion(), VersionInfo::Current()->version);
    EXPECT_EQ(ApplicationInfo::buildTime(), BuildInfo::Current()->buildTime);
    engine::Application::SetDataPath("");
    VersionInfo::ResetForTests();
    BuildInfo::ResetForTests();
    ApplicationInfo::ResetForTests();
}

TEST(CommandLineResult, TextForm) {
    CommandLineResult result;
    result.exitCode = 0;
    result.output = "ok";
    EXPECT_EQ(result.ToString(), "KIBRA_COMMON:: Exit Code=0 Output=ok Error=");
}

TEST(CommandLineUtility, SplitsArgumentsOnBlanksWithQuotes) {
    EXPECT_EQ(CommandLineUtility::SplitArguments(R"(-c "echo a  b" x\"y  "")"),
              (std::vector<std::string>{"-c", "echo a  b", "x\"y", ""}));
    EXPECT_TRUE(CommandLineUtility::SplitArguments("   ").empty());
}

TEST(CommandLineUtility, CapturesOutputErrorAndExitCode) {
    const CommandLineResult result =
        CommandLineUtility::Execute("sh", R"(-c "printf 'out\n'; printf 'err' >&2; exit 3")");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, "out\n") << "Execute returns the output unchanged";
    EXPECT_EQ(result.error, "err");

    vtest::TempFolder folder;
    const CommandLineResult here = CommandLineUtility::Execute("pwd", "", folder.path().string());
    EXPECT_EQ(here.output, folder.path().string() + "\n");
}

TEST(CommandLineUtility, LargeOutputOnBothStreamsDoesNotStall) {
    const CommandLineResult result = CommandLineUtility::Execute(
        "sh", R"(-c "i=0; while [ $i -lt 3000 ]; do echo 0123456789012345678901234567890; echo e >&2; i=$((i+1)); done")");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.size(), 3000u * 32u);
    EXPECT_EQ(result.error.size(), 3000u * 2u);
}

TEST(CommandLineUtility, AProgramThatCannotStartIsLoggedNotThrown) {
    vtest::LogRecorder log;
    const CommandLineResult result = CommandLineUtility::Execute("no-such-program-anywhere", "");
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST(CommandLineUtility, OnAThreadTheResultIsTrimmedAndDeliveredThere) {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<CommandLineResult> received;
    std::thread::id caller = std::this_thread::get_id();
    std::thread::id deliveredOn;
    CommandLineUtility::ExecuteOnThread("sh", R"(-c "echo '  padded  '; echo ' e ' >&2")",
                                        [&](const CommandLineResult& result) {
                                            std::lock_guard<std::mutex> lock(mutex);
                                            received = result;
                                            deliveredOn = std::this_thread::get_id();
                                            done.notify_one();
                                        });
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return received.has_value(); }));
    EXPECT_EQ(received->output, "padded");
    EXPECT_EQ(received->error, "e");
    EXPECT_NE(deliveredOn, caller);
}

} // namespace
