#include "IoTestSupport.h"

#include "engine/io/Json.h"

#include <climits>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

using engine::PlayerPrefs;
using iotest::IoTest;

using PlayerPrefsTest = IoTest;

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& file : engine::FileUtil::ListFiles(dir, "")) {
        names.push_back(file.filename().string());
    }
    return names;
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    PlayerPrefs::SetInt("volume.steps", -7);
    PlayerPrefs::SetInt("big", INT_MAX);
    PlayerPrefs::SetFloat("music", 0.1f);
    PlayerPrefs::SetFloat("whole", 2.0f);
    PlayerPrefs::SetString("name", "Zo\xC3\xAB \"the\" \xE0\xB8\x81\n");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetInt("volume.steps"), -7);
    EXPECT_EQ(PlayerPrefs::GetInt("big"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("music"), 0.1f);
    // A whole float must come back as a float, not turn into an int on disk.
    EXPECT_EQ(PlayerPrefs::GetFloat("whole", -1.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Zo\xC3\xAB \"the\" \xE0\xB8\x81\n");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "unset"), "");
    EXPECT_EQ(PlayerPrefs::filePath(), (persistent() / "prefs.json").string());
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreLostOnRestart) {
    PlayerPrefs::SetInt("kept", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("kept", 2);
    PlayerPrefs::SetInt("lost", 3);

    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("lost"));
}

TEST_F(PlayerPrefsTest, DeletionsArePersistedBySave) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, ReadingWithAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("int", 5);
    PlayerPrefs::SetFloat("float", 1.5f);
    PlayerPrefs::SetString("string", "7");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("int", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("float", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("string", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 42), 42);

    // Setting with another type replaces the value and its type.
    PlayerPrefs::SetString("int", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("int", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("int"), "now text");
}

TEST_F(PlayerPrefsTest, SaveLeavesOnlyThePreferencesFile) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("a", 2);
    ASSERT_TRUE(PlayerPrefs::Save());

    EXPECT_EQ(FilesIn(persistent()), std::vector<std::string>{"prefs.json"});
    const auto document = engine::ParseJson(engine::FileUtil::ReadFile(persistent() / "prefs.json").value_or(""));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ((*document)["a"], 2);
}

TEST_F(PlayerPrefsTest, NotFiniteFloatsAreRefusedSoTheFileStaysReadable) {
    iotest::LogRecorder log;
    PlayerPrefs::SetFloat("ok", 1.0f);
    PlayerPrefs::SetFloat("bad", std::nanf(""));
    PlayerPrefs::SetFloat("ok", INFINITY);
    EXPECT_EQ(log.errors().size(), 2u);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetFloat("ok"), 1.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
    EXPECT_FALSE(engine::FileUtil::Exists(persistent() / "prefs.json.corrupt"));
}

TEST_F(PlayerPrefsTest, EachPersistentFolderHasItsOwnStore) {
    PlayerPrefs::SetInt("where", 1);
    ASSERT_TRUE(PlayerPrefs::Save());

    iotest::TempFolder other;
    engine::Application::SetPersistentDataPath(other.path().string());
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::SetInt("where", 2);
    ASSERT_TRUE(PlayerPrefs::Save());

    engine::Application::SetPersistentDataPath("");
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
    engine::Application::SetPersistentDataPath(other.path().string());
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 2);
    engine::Application::SetPersistentDataPath("");
}

struct CorruptCase {
    const char* name;
    const char* content;
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptPrefsTest : public IoTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPrefsTest, IsReportedReplacedAndKept) {
    const std::string content = GetParam().content;
    ASSERT_TRUE(engine::FileUtil::CreateDirectories(persistent()));
    ASSERT_TRUE(engine::FileUtil::WriteFileAtomic(persistent() / "prefs.json", content));

    iotest::LogRecorder log;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));

    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((persistent() / "prefs.json").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("prefs.json.corrupt"), std::string::npos) << errors[0];
    EXPECT_EQ(engine::FileUtil::ReadFile(persistent() / "prefs.json.corrupt"), content);

    // The store works again and the bad file is not reported twice.
    PlayerPrefs::SetInt("a", 9);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 9);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(engine::FileUtil::ReadFile(persistent() / "prefs.json.corrupt"), content);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptPrefsTest,
    ::testing::Values(CorruptCase{"Truncated", "{\"a\": 1, \"b\""}, CorruptCase{"Empty", ""},
                      CorruptCase{"Binary", "\x01\x02\xFF"}, CorruptCase{"TopLevelList", "[1, 2]"},
                      CorruptCase{"TopLevelNumber", "3"}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerPrefsTest, WhatSaveWritesAtTheBoundariesReadsBackExactly) {
    const float floats[] = {std::numeric_limits<float>::max(),        -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),        std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(), std::nextafter(1.0f, 2.0f),
                            16777217.0f,                              -0.0f,
                            0.1f,                                     1e20f};
    const int ints[] = {INT_MIN, INT_MAX, 0, -1};
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    }
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
    }
    const std::string longText(70000, 'x');
    PlayerPrefs::SetString("long", longText);
    PlayerPrefs::SetString("", "empty key");
    ASSERT_TRUE(PlayerPrefs::Save());

    iotest::LogRecorder log;
    PlayerPrefs::Reload();
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float read = PlayerPrefs::GetFloat("f" + std::to_string(i), 12345.0f);
        EXPECT_EQ(read, floats[i]) << "float " << i;
        EXPECT_EQ(std::signbit(read), std::signbit(floats[i])) << "float " << i;
    }
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 12345), ints[i]) << "int " << i;
    }
    EXPECT_EQ(PlayerPrefs::GetString("long"), longText);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_TRUE(log.errors().empty());
    EXPECT_FALSE(engine::FileUtil::Exists(persistent() / "prefs.json.corrupt"));
}

struct BadEntryCase {
    const char* name;
    const char* value;  // the JSON text of the one bad entry "b"
};

void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.name; }

class BadPrefsEntryTest : public IoTest, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(BadPrefsEntryTest, DropsOnlyThatEntryAndKeepsTheFile) {
    const std::string content =
        std::string("{\"a\": 1, \"b\": ") + GetParam().value + ", \"c\": 2.5, \"d\": \"text\"}";
    ASSERT_TRUE(engine::FileUtil::CreateDirectories(persistent()));
    ASSERT_TRUE(engine::FileUtil::WriteFileAtomic(persistent() / "prefs.json", content));

    iotest::LogRecorder log;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("c"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("d"), "text");
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));

    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'b'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find((persistent() / "prefs.json").string()), std::string::npos) << errors[0];
    EXPECT_FALSE(engine::FileUtil::Exists(persistent() / "prefs.json.corrupt"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BadPrefsEntryTest,
    ::testing::Values(BadEntryCase{"List", "[1]"}, BadEntryCase{"Object", "{}"}, BadEntryCase{"Bool", "true"},
                      BadEntryCase{"Null", "null"}, BadEntryCase{"IntTooBig", "4294967296"},
                      BadEntryCase{"IntTooSmall", "-2147483649"}, BadEntryCase{"WideUnsigned", "18446744073709551615"},
                      BadEntryCase{"FloatTooBig", "1e300"}, BadEntryCase{"FloatPastTheLargest", "3.40282357e+38"},
                      BadEntryCase{"FloatTooSmall", "-1e39"}),
    [](const ::testing::TestParamInfo<BadEntryCase>& info) { return std::string(info.param.name); });

} // namespace
