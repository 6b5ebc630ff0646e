#include <gtest/gtest.h>

#include "app/AppOptions.h"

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
    EXPECT_EQ(full->level, "OpenField");

    auto cloud = app::ParseAppOptions({"--cloud-dir", "shared", "--data-dir", "b"}, nullptr);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->cloudDir, "shared");

    auto courtyard = app::ParseAppOptions({"--level", "Courtyard"}, nullptr);
    ASSERT_TRUE(courtyard);
    EXPECT_EQ(courtyard->level, "Courtyard");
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

} // namespace
