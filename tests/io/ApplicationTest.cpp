#include "IoTestSupport.h"

#include <set>

namespace {

using engine::Application;
using iotest::IoTest;
using iotest::ScopedEnv;
using iotest::TempFolder;

using ApplicationTest = IoTest;

TEST_F(ApplicationTest, PersistentPathComesFromTheOverrideVariableAndIsCreated) {
    std::filesystem::remove_all(persistent());
    Application::ResetForTests();
    ASSERT_FALSE(engine::FileUtil::Exists(persistent()));
    EXPECT_EQ(Application::persistentDataPath(), persistent().string());
    EXPECT_TRUE(engine::FileUtil::IsDirectory(persistent()));
}

TEST_F(ApplicationTest, SetPersistentDataPathWinsOverTheVariable) {
    const auto flag = _folder / "from-flag";
    Application::SetPersistentDataPath(flag.string());
    EXPECT_EQ(Application::persistentDataPath(), flag.string());
    EXPECT_TRUE(engine::FileUtil::IsDirectory(flag));

    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::persistentDataPath(), persistent().string());
}

TEST_F(ApplicationTest, PersistentPathFallsBackToTheXdgDataHomeThenHome) {
    ScopedEnv noOverride("VIREL_DATA_DIR_OVERRIDE", std::nullopt);
    ScopedEnv home("HOME", (_folder / "home").string());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (_folder / "xdg").string());
        EXPECT_EQ(Application::persistentDataPath(), (_folder / "xdg" / "virel").string());
        EXPECT_TRUE(engine::FileUtil::IsDirectory(_folder / "xdg" / "virel"));
    }
    {
        ScopedEnv relative("XDG_DATA_HOME", "relative/dir"); // not absolute, so ignored
        EXPECT_EQ(Application::persistentDataPath(), (_folder / "home" / ".local" / "share" / "virel").string());
    }
    ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(Application::persistentDataPath(), (_folder / "home" / ".local" / "share" / "virel").string());
    EXPECT_TRUE(engine::FileUtil::IsDirectory(_folder / "home" / ".local" / "share" / "virel"));
}

TEST_F(ApplicationTest, AnUncreatablePersistentFolderIsLogged) {
    _folder.Write("blocker", "a file where the folder should go");
    Application::SetPersistentDataPath((_folder / "blocker" / "virel").string());
    iotest::LogRecorder log;
    EXPECT_EQ(Application::persistentDataPath(), (_folder / "blocker" / "virel").string());
    EXPECT_EQ(Application::persistentDataPath(), (_folder / "blocker" / "virel").string());
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(ApplicationTest, DeviceIdentifierIsMadeOnceAndKeptInThePersistentFolder) {
    const std::string id = Application::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(engine::FileUtil::ReadFile(persistent() / "device-id"), id + "\n");

    // A restart reads it back instead of making a new one.
    Application::ResetForTests();
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);

    // Another device (folder) gets another id.
    TempFolder other;
    Application::SetPersistentDataPath(other.path().string());
    const std::string otherId = Application::deviceUniqueIdentifier();
    EXPECT_NE(otherId, id);
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, ADamagedDeviceIdFileIsReplaced) {
    _folder.Write("persistent/device-id", "not an id");
    iotest::LogRecorder log;
    const std::string id = Application::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(engine::FileUtil::ReadFile(persistent() / "device-id"), id + "\n");
    EXPECT_EQ(log.warnings().size(), 1u);
}

struct LanguageCase {
    const char* name;
    std::optional<std::string> language, lcAll, lcMessages, lang;
    const char* expected;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class SystemLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(SystemLanguage, ComesFromTheLocaleVariables) {
    const LanguageCase& c = GetParam();
    ScopedEnv language("LANGUAGE", c.language);
    ScopedEnv lcAll("LC_ALL", c.lcAll);
    ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(Application::systemLanguage(), c.expected);
}

const std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemLanguage,
    ::testing::Values(LanguageCase{"NothingSet", none, none, none, none, "en"},
                      LanguageCase{"LangOnly", none, none, none, "ar_EG.UTF-8", "ar"},
                      LanguageCase{"Thai", none, none, none, "th_TH", "th"},
                      LanguageCase{"MessagesBeatLang", none, none, "de_DE.UTF-8", "fr_FR.UTF-8", "de"},
                      LanguageCase{"AllBeatsMessages", none, "es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "es"},
                      LanguageCase{"LanguageListFirst", "pt_BR:en", "es_ES.UTF-8", none, none, "pt"},
                      LanguageCase{"LanguageListSkipsJunk", ":x1:ja", none, none, "fr_FR", "ja"},
                      LanguageCase{"EmptyValuesAreSkipped", "", "", "", "ko_KR.UTF-8", "ko"},
                      LanguageCase{"CLocaleIsEnglish", none, "C", none, "fr_FR", "en"},
                      LanguageCase{"CUtf8IsEnglish", none, none, none, "C.UTF-8", "en"},
                      LanguageCase{"UpperCaseAndModifier", none, none, none, "RU@euro", "ru"},
                      LanguageCase{"ThreeLettersAreNotACode", none, none, none, "fil_PH", "en"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, QuitRaisesItsEventOnce) {
    int raised = 0;
    Application::quitting().Add([&] {
        ++raised;
        EXPECT_TRUE(Application::QuitRequested());
    });
    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(raised, 1);

    Application::ResetForTests();
    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();
    EXPECT_EQ(raised, 1); // reset drops the old listeners
}

TEST_F(ApplicationTest, SettingsAndFactsWithTheirDefaults) {
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);

    Application::SetDebugBuild(true);
    EXPECT_TRUE(Application::isDebugBuild());
    Application::SetDebugBuild(false);
    EXPECT_FALSE(Application::isDebugBuild());

    Application::ResetForTests();
    EXPECT_EQ(Application::targetFrameRate(), -1);
#ifdef NDEBUG
    EXPECT_FALSE(Application::isDebugBuild());
#else
    EXPECT_TRUE(Application::isDebugBuild());
#endif
    EXPECT_EQ(Application::version(), VIREL_VERSION);
    EXPECT_EQ(Application::platform(), "Linux");
    EXPECT_FALSE(Application::isEditor());
    EXPECT_FALSE(Application::deviceModel().empty());
}

class OpenUrlTest : public IoTest {
protected:
    void SetUp() override {
        IoTest::SetUp();
        Application::SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return launcherResult;
        });
    }
    std::vector<std::vector<std::string>> launched;
    bool launcherResult = true;
};

TEST_F(OpenUrlTest, PassesTheAddressAsOneArgumentToTheDesktopOpener) {
    const std::vector<std::string> urls{
        "https://example.com/path?q=1&r=2#frag",
        "http://example.com/a b;echo $(id) `id` 'quoted' \"double\" | rm -rf ~",
        "HTTPS://EXAMPLE.COM",
        "mailto:support@example.com?subject=Hi%20there",
    };
    for (const std::string& url : urls) {
        EXPECT_TRUE(Application::OpenURL(url)) << url;
    }
    ASSERT_EQ(launched.size(), urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i) {
        EXPECT_EQ(launched[i], (std::vector<std::string>{"xdg-open", urls[i]}));
    }
}

TEST_F(OpenUrlTest, RefusesWhatIsNotAWebOrMailAddress) {
    iotest::LogRecorder log;
    const std::vector<std::string> refused{
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com",
        "example.com",
        "--help",
        " https://example.com",
        "https:example.com",
        "https://",
        "http:///etc/passwd",
        "mailto:",
        "https://example.com/\nsecond line",
        std::string("https://example.com/\0hidden", 27),
        "httpsx://example.com",
        "1http://example.com",
    };
    for (const std::string& url : refused) {
        EXPECT_FALSE(Application::OpenURL(url)) << url;
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(log.errors().size(), refused.size());
}

TEST_F(OpenUrlTest, ALauncherFailureIsReported) {
    launcherResult = false;
    iotest::LogRecorder log;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(log.errors().size(), 1u);
}

} // namespace
