#include "IoTestSupport.h"

#include "engine/io/Resources.h"

namespace {

using engine::Resources;

class ResourcesTest : public iotest::IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        engine::Application::SetDataPath(data.path().string());
    }
    iotest::TempFolder data;
};

TEST_F(ResourcesTest, LoadTextFindsTheNameWithOrWithoutAnExtension) {
    data.Write("quips/hello.txt", "hi");
    data.Write("levels/level01.json", R"({"id":1})");
    data.Write("both", "exact");
    data.Write("both.json", "json");
    data.Write("jsonfirst.json", "json");
    data.Write("jsonfirst.txt", "text");

    EXPECT_EQ(Resources::LoadText("quips/hello"), "hi");
    EXPECT_EQ(Resources::LoadText("quips/hello.txt"), "hi");
    EXPECT_EQ(Resources::LoadText("levels/level01"), R"({"id":1})");
    EXPECT_EQ(Resources::LoadText("levels/level01.json"), R"({"id":1})");
    EXPECT_EQ(Resources::LoadText("both"), "exact");
    EXPECT_EQ(Resources::LoadText("jsonfirst"), "json");
    EXPECT_EQ(Resources::FindFile("quips/hello"), (data / "quips/hello.txt").string());
}

TEST_F(ResourcesTest, MissingResourcesAreNulloptAndQuiet) {
    data.Write("levels/level01.json", "{}");
    iotest::LogRecorder log;
    EXPECT_FALSE(Resources::LoadText("levels/level02").has_value());
    EXPECT_FALSE(Resources::LoadText("levels").has_value()); // a folder is not a resource
    EXPECT_FALSE(Resources::LoadText("").has_value());
    EXPECT_FALSE(Resources::LoadJson("levels/level02").has_value());
    EXPECT_TRUE(Resources::LoadAllJson("nothing-here").empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(ResourcesTest, NamesCannotLeaveTheDataFolder) {
    iotest::TempFolder outside;
    outside.Write("secret.txt", "no");
    const std::string escape =
        std::filesystem::relative(outside / "secret", data.path()).string(); // "../virel-io-test-.../secret"
    ASSERT_NE(escape.find(".."), std::string::npos);

    iotest::LogRecorder log;
    EXPECT_FALSE(Resources::LoadText(escape).has_value());
    EXPECT_FALSE(Resources::LoadText((outside / "secret.txt").string()).has_value());
    EXPECT_TRUE(Resources::LoadAllJson("..").empty());
    EXPECT_EQ(log.errors().size(), 3u);
}

TEST_F(ResourcesTest, LoadJsonParsesAndNamesTheFileOnAnError) {
    data.Write("characters/ash.json", R"({"name":"Ash","hp":12})");
    data.Write("characters/broken.json", "{\"name\": \"Bo\",\n \"hp\": }");

    const auto ash = Resources::LoadJson("characters/ash");
    ASSERT_TRUE(ash.has_value());
    EXPECT_EQ((*ash)["hp"], 12);

    iotest::LogRecorder log;
    EXPECT_FALSE(Resources::LoadJson("characters/broken").has_value());
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((data / "characters/broken.json").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("line 2"), std::string::npos) << errors[0];
}

TEST_F(ResourcesTest, LoadAllJsonReadsAFolderSortedByFileName) {
    data.Write("abilities/throw.json", R"({"id":"throw"})");
    data.Write("abilities/dash.json", R"({"id":"dash"})");
    data.Write("abilities/block.json", R"({"id":"block"})");
    data.Write("abilities/notes.txt", "not json");
    data.Write("abilities/bad.json", "{");
    data.Write("abilities/nested/deep.json", R"({"id":"deep"})");

    iotest::LogRecorder log;
    const auto all = Resources::LoadAllJson("abilities");
    std::vector<std::string> names;
    for (const auto& [name, json] : all) {
        names.push_back(name);
        EXPECT_EQ(json["id"], name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"block", "dash", "throw"}));
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad.json"), std::string::npos) << errors[0];
}

TEST_F(ResourcesTest, DataPathComesFromTheOverrideThenTheEnvironment) {
    iotest::TempFolder fromEnv;
    fromEnv.Write("where.txt", "env");
    data.Write("where.txt", "set");
    iotest::ScopedEnv env("VIREL_RESOURCES_DIR", fromEnv.path().string());

    EXPECT_EQ(engine::Application::dataPath(), data.path().string());
    EXPECT_EQ(Resources::LoadText("where"), "set");

    engine::Application::SetDataPath("");
    EXPECT_EQ(engine::Application::dataPath(), fromEnv.path().string());
    EXPECT_EQ(Resources::LoadText("where"), "env");
}

TEST_F(ResourcesTest, DataPathFallsBackToTheConfiguredFolder) {
    engine::Application::SetDataPath("");
    iotest::ScopedEnv env("VIREL_RESOURCES_DIR", std::nullopt);
    const auto exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    if (engine::FileUtil::IsDirectory(exe / "data") || engine::FileUtil::IsDirectory(exe.parent_path() / "data")) {
        GTEST_SKIP() << "this build keeps a data folder beside the executables";
    }
    EXPECT_EQ(engine::Application::dataPath(), VIREL_DATA_DIR);
}

} // namespace
