#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "engine/io/FileUtil.h"
#include "tests/support/TestSupport.h"

#include <filesystem>

namespace {

struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string errorPart;
};

TEST(AppOptions, FlagsAndTheirErrors) {
    const Case cases[] = {
        {{}, true, ""},
        {{"--headless", "--frames", "120", "--scene", "Lobby", "--data-dir", "saves"}, true, ""},
        {{"--frames"}, false, "--frames needs a value"},
        {{"--frames", "ten"}, false, "whole number"},
        {{"--frames", "-3"}, false, "whole number"},
        {{"--frames", "12x"}, false, "whole number"},
        {{"--scene", "--headless"}, false, "--scene needs a value"},
        {{"--fullscreen"}, false, "unknown option '--fullscreen'"},
        {{"--screenshot"}, false, "--screenshot needs a value"},
        {{"--headless", "--screenshot", "a.png"}, false, "needs a window"},
        {{"--screenshot", "a.png", "--frames", "3"}, true, ""},
        {{"--level"}, false, "--level needs a value"},
        {{"--level", "--frames", "3"}, false, "--level needs a value"},
        {{"--level", "Courtyard", "--headless"}, true, ""},
        {{"--cloud-dir"}, false, "--cloud-dir needs a value"},
        {{"--seed", "42"}, true, ""},
        {{"--seed", "-7"}, true, ""},
        {{"--seed"}, false, "--seed needs a value"},
        {{"--seed", "4.5"}, false, "--seed takes a whole number"},
        {{"--seed", "99999999999"}, false, "--seed takes a whole number"},
        {{"--seed", "x1"}, false, "--seed takes a whole number"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = app::ParseAppOptions(c.args, &error);
        EXPECT_EQ(options.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
    auto full = app::ParseAppOptions({"--headless", "--frames", "120", "--scene", "Lobby", "--data-dir", "saves"}, nullptr);
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->headless);
    EXPECT_EQ(full->frames, 120);
    EXPECT_EQ(full->scene, "Lobby");
    EXPECT_EQ(full->dataDir, "saves");
    EXPECT_EQ(full->level, "") << "without --level the game goes through its start-up";

    auto cloud = app::ParseAppOptions({"--cloud-dir", "shared", "--data-dir", "b"}, nullptr);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->cloudDir, "shared");
    EXPECT_FALSE(full->seed.has_value()) << "the clock seeds play unless a seed is given";
    auto seeded = app::ParseAppOptions({"--seed", "-7"}, nullptr);
    ASSERT_TRUE(seeded);
    EXPECT_EQ(seeded->seed, -7);

    auto courtyard = app::ParseAppOptions({"--level", "Courtyard"}, nullptr);
    ASSERT_TRUE(courtyard);
    EXPECT_EQ(courtyard->level, "Courtyard");
}

TEST(AppOptions, ALevelMayBeNamedByItsScene) {
    const std::vector<std::string> shipped = {"Boss_Sun", "OpenField"};
    EXPECT_EQ(app::LevelNameOf("Level_Boss_Sun", shipped), "Boss_Sun");
    EXPECT_EQ(app::LevelNameOf("Boss_Sun", shipped), "Boss_Sun");
    EXPECT_EQ(app::LevelNameOf("Level_Nowhere", shipped), "Level_Nowhere") << "left for the check to refuse";
    EXPECT_EQ(app::LevelNameOf("Level_", shipped), "Level_");
}

TEST(AppOptions, UnknownLevelIsRefusedWithTheLevelsListed) {
    const std::vector<std::string> shipped = {"Courtyard", "OpenField"};
    std::string error;
    EXPECT_TRUE(app::CheckLevel("OpenField", shipped, &error));
    EXPECT_FALSE(app::CheckLevel("openfield", shipped, &error));
    EXPECT_NE(error.find("'openfield'"), std::string::npos) << error;
    EXPECT_NE(error.find("Courtyard, OpenField"), std::string::npos) << error;
    EXPECT_FALSE(app::CheckLevel("OpenField", {}, &error));
    EXPECT_NE(error.find("(none)"), std::string::npos) << error;
}

TEST(AppOptions, AnUnusableDataFolderIsRefusedWithTheReason) {
    vtest::TempFolder folder;
    folder.Write("a-file", "not a folder");
    struct DataDirCase {
        std::string dir;
        bool usable;
        const char* reason;
    };
    const DataDirCase cases[] = {
        {(folder.path() / "a-file").string(), false, "it is not a folder"},
        {(folder.path() / "a-file" / "saves").string(), false, ""},
        // The process file system takes no new files, whoever asks.
        {"/proc/self/saves", false, ""},
        {"/proc/self", false, ""},
        {(folder.path() / "new" / "nested").string(), true, ""},
        {folder.path().string(), true, ""},
    };
    for (const DataDirCase& c : cases) {
        std::string error;
        EXPECT_EQ(app::CheckDataDir(c.dir, &error), c.usable) << c.dir;
        if (!c.usable) {
            EXPECT_NE(error.find("the data folder '" + c.dir + "' cannot be used"), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        } else {
            EXPECT_TRUE(engine::FileUtil::IsDirectory(c.dir)) << c.dir;
            EXPECT_TRUE(engine::FileUtil::ListFiles(c.dir, "").size() <= 1u) << "the write test leaves nothing behind";
        }
    }
    EXPECT_EQ(engine::FileUtil::ListFiles(folder.path(), "").size(), 1u);
}

} // namespace

namespace {

TEST(DisplayCheck, OnlyAnUnaskedForInvisibleDriverMeansThereIsNoDisplay) {
    struct Case {
        const char* chosen;
        const char* requested;
        bool noDisplay;
    };
    const Case cases[] = {
        {"offscreen", nullptr, true}, {"dummy", "", true},          {"offscreen", "offscreen", false},
        {"x11", nullptr, false},      {"wayland", nullptr, false}, {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::IsSilentFallbackDriver(c.chosen, c.requested), c.noDisplay)
            << (c.chosen ? c.chosen : "null") << " / " << (c.requested ? c.requested : "null");
    }
}

} // namespace
