// Crash reporting, notifications and deep links over the simulated platform, and the report database.
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/io/Application.h"
#include "engine/platform/CrashReportClient.h"
#include "engine/platform/CrashReportDatabase.h"
#include "engine/platform/SimulatedCrashReportService.h"
#include "engine/io/FileUtil.h"
#include "game/Core/Logging/QuorviaBreadcrumbSink.h"
#include "game/Core/Logging/VirelLog.h"
#include "quorvia-sdk/AndroidSdk.h"
#include "quorvia-sdk/crashreporting/AttributeKeys.h"
#include "quorvia-sdk/crashreporting/CrashReporter.h"

namespace {

namespace fs = std::filesystem;
using quorvia::CrashReporter;

class CrashReporting : public vtest::PlatformTest {
protected:
    CrashReporter* Reporter() {
        auto* android = dynamic_cast<quorvia::AndroidSdk*>(&quorvia::SdkProvider::GetSdk());
        return android != nullptr ? android->crashReporter() : nullptr;
    }
    static std::string Attribute(const engine::CrashReportClient& client, const std::string& key) {
        for (const auto& [name, value] : client.attributes()) {
            if (name == key) {
                return value;
            }
        }
        return "<absent>";
    }
    fs::path DatabaseFolder() const {
        return fs::path(engine::Application::persistentDataPath()) / CrashReporter::kDatabaseFolder;
    }
    bool LogMentions(const std::string& text) const {
        for (engine::LogType type : {engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error}) {
            if (vtest::AnyContains(_log.Of(type), text)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(CrashReporting, TheClientStartsWithTheSevenConfigurationAttributesAndTheSdkVersion) {
    CrashReporter* reporter = Reporter();
    ASSERT_NE(reporter, nullptr) << "set up when the implementation was chosen";
    engine::CrashReportClient* client = reporter->client();
    ASSERT_NE(client, nullptr);
    const CrashReporter::Attributes attributes = client->attributes();
    ASSERT_EQ(attributes.size(), 8u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : attributes) {
        keys.push_back(key);
    }
    namespace keysOf = quorvia::AttributeKeys;
    EXPECT_EQ(keys, (std::vector<std::string>{keysOf::ApplicationForeground, keysOf::ApplicationVersion,
                                              keysOf::ApplicationBuildVersion, keysOf::ApplicationId, keysOf::DeviceModel,
                                              keysOf::DeviceOSVersion, keysOf::PlayerID, keysOf::NativeSdkVersion}));
    EXPECT_EQ(Attribute(*client, keysOf::PlayerID), "qv-player-1");
    EXPECT_EQ(Attribute(*client, keysOf::ApplicationForeground), "True");
    EXPECT_EQ(Attribute(*client, keysOf::NativeSdkVersion), "4.2.0-sim");
    EXPECT_EQ(client->options().endpoint, CrashReporter::ServiceBaseAddress + "virel-simulated/json");
    EXPECT_TRUE(fs::is_directory(DatabaseFolder())) << "the report database's folder is made";
    EXPECT_FALSE(LogMentions("qv-player-1")) << "the player id is never logged";
    EXPECT_TRUE(vtest::AnyContains(_log.Of(engine::LogType::Log), "quorvia.player.id=[set]"));
}

TEST_F(CrashReporting, AConfigurationChangeOnThePlatformSetsTheSevenAttributesAgain) {
    engine::CrashReportClient* client = Reporter()->client();
    ASSERT_NE(client, nullptr);
    _platform->SignIn("qv-player-2", "Second", "en");
    for (int i = 0; i < 2000 && Attribute(*client, quorvia::AttributeKeys::PlayerID) != "qv-player-2"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Attribute(*client, quorvia::AttributeKeys::PlayerID), "qv-player-2");
    EXPECT_EQ(client->attributes().size(), 8u) << "updated in place, the SDK version kept";
    EXPECT_FALSE(LogMentions("qv-player-2"));
}

TEST_F(CrashReporting, BreadcrumbsFromTheGameLogAndAHandledExceptionAreKeptInTheDatabaseFile) {
    virel::QuorviaBreadcrumbSink::Install();
    virel::VirelLog::LogBreadcrumb("entered the lobby");
    virel::VirelLog::LogBreadcrumb("started a run");
    quorvia::QuorviaGamesSdk::Instance().CrashReportingApi().LogHandledException("save slot 2 did not parse");
    virel::VirelLog::SetBreadcrumbSink(nullptr);

    // What a later run finds when it opens the same database.
    engine::CrashReportDatabase reopened;
    ASSERT_TRUE(reopened.Open(DatabaseFolder()));
    const std::vector<engine::CrashReport> reports = reopened.Pending();
    ASSERT_EQ(reports.size(), 1u);
    const engine::CrashReport& report = reports[0];
    EXPECT_EQ(report.message, "save slot 2 did not parse");
    EXPECT_EQ(report.endpoint, CrashReporter::ServiceBaseAddress + "virel-simulated/json");
    ASSERT_EQ(report.breadcrumbs.size(), 2u);
    EXPECT_EQ(report.breadcrumbs[0].message, "entered the lobby");
    EXPECT_EQ(report.breadcrumbs[1].level, "info");
    EXPECT_EQ(report.attributes.size(), 8u);
    EXPECT_TRUE(reopened.Remove(report.id));
    EXPECT_TRUE(reopened.Pending().empty());
}

// With the crash-report service of this machine, as the game's command installs it.
class CrashReportingWithService : public CrashReporting {
protected:
    void SetUp() override {
        // A report an earlier run could not submit waits in the database.
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath((_folder.path() / "persistent").string());
        engine::CrashReportDatabase earlier;
        ASSERT_TRUE(earlier.Open(DatabaseFolder()));
        engine::CrashReport left;
        left.message = "left by the last run";
        left.endpoint = CrashReporter::ServiceBaseAddress + "virel-simulated/json";
        earlier.Add(left);
        CrashReporter::ServiceFactory = [this] { return std::make_shared<engine::SimulatedCrashReportService>(ServiceFolder()); };
        CrashReporting::SetUp();
    }
    void TearDown() override {
        CrashReporter::ServiceFactory = nullptr;
        CrashReporting::TearDown();
    }
    fs::path ServiceFolder() const { return _folder.path() / "service"; }
    std::vector<std::string> Received() const {
        std::vector<std::string> messages;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(ServiceFolder() / "virel-simulated", ec)) {
            messages.push_back(engine::Json::parse(*engine::FileUtil::ReadFile(entry.path()))["message"]);
        }
        std::sort(messages.begin(), messages.end());
        return messages;
    }
};

TEST_F(CrashReportingWithService, ReportsGoToTheServiceAndLeaveTheDatabaseIncludingOnesOfAnEarlierRun) {
    EXPECT_EQ(Received(), std::vector<std::string>{"left by the last run"}) << "submitted when the client started";
    quorvia::QuorviaGamesSdk::Instance().CrashReportingApi().LeaveBreadcrumb("opened the settings");
    quorvia::QuorviaGamesSdk::Instance().CrashReportingApi().LogHandledException("a preference did not read");
    EXPECT_EQ(Received(), (std::vector<std::string>{"a preference did not read", "left by the last run"}));
    EXPECT_TRUE(Reporter()->client()->database().Pending().empty());

    // A service that cannot take the report now leaves it on the device for the next pass.
    fs::remove_all(ServiceFolder());
    _folder.Write("service", "a file where the service's folder should be");
    quorvia::QuorviaGamesSdk::Instance().CrashReportingApi().LogHandledException("while the service is away");
    EXPECT_EQ(Reporter()->client()->database().Pending().size(), 1u);
    fs::remove(ServiceFolder());
    EXPECT_EQ(Reporter()->client()->SubmitPending(), 1);
    EXPECT_EQ(Received(), std::vector<std::string>{"while the service is away"});
}

TEST(SimulatedCrashReportService, TakesTheProjectFromTheEndpointAndRefusesOneThatNamesNone) {
    const struct {
        const char* endpoint;
        const char* project;
    } cases[] = {{"https://crash.invalid/api/virel-simulated/json", "virel-simulated"},
                 {"https://crash.invalid/api//json", ""},
                 {"https://crash.invalid/api/../json", ""},
                 {"https://crash.invalid/api/virel", ""},
                 {"", ""}};
    for (const auto& item : cases) {
        EXPECT_EQ(engine::SimulatedCrashReportService::ProjectOf(item.endpoint), item.project) << item.endpoint;
    }
}

class CrashReportingOffPlatform : public CrashReporting {
protected:
    bool InstallPlatform() const override { return false; }
};

TEST_F(CrashReportingOffPlatform, BreadcrumbsAndHandledExceptionsDoNothing) {
    EXPECT_EQ(Reporter(), nullptr);
    quorvia::QuorviaGamesSdk::Instance().CrashReportingApi().LeaveBreadcrumb("crumb");
    quorvia::QuorviaGamesSdk::Instance().CrashReportingApi().LogHandledException("boom");
    EXPECT_FALSE(fs::exists(DatabaseFolder()));
    quorvia::QuorviaGamesSdk::Instance().NotificationsApi().HandleNotificationEvent(quorvia::NotificationEvent::Ignored, "{}");
    EXPECT_TRUE(vtest::AnyContains(_log.Of(engine::LogType::Log), "HandleNotificationEvent: Ignored"));
}

using Messaging = vtest::PlatformTest;

TEST_F(Messaging, TokensEventsAndDeepLinksReachThePlatformAndNeitherTokenNorLinkIsLogged) {
    auto& sdk = quorvia::QuorviaGamesSdk::Instance();
    sdk.NotificationsApi().RegisterNotificationToken("device-token-8f2c");
    sdk.NotificationsApi().HandleNotificationEvent(quorvia::NotificationEvent::Dismissed, "{\"id\":7}");
    sdk.DeepLinksApi().HandleDeepLink("virel://invite?code=s3cr3t", true);

    const auto notices = _platform->Notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].method, "registerMessagingToken");
    EXPECT_EQ(notices[0].args[0].AsString(), "device-token-8f2c");
    EXPECT_EQ(notices[1].method, "notifyMessagingEvent");
    EXPECT_EQ(notices[1].args[0].AsInt(), 3);
    EXPECT_EQ(notices[1].args[1].AsString(), "{\"id\":7}");
    EXPECT_EQ(notices[2].method, "handleDeepLink");
    EXPECT_EQ(notices[2].args[0].AsString(), "virel://invite?code=s3cr3t");
    EXPECT_EQ(notices[2].args[1].AsBool(), true);

    const std::vector<std::string> lines = _log.Of(engine::LogType::Log);
    EXPECT_TRUE(vtest::AnyContains(lines, "Android HandleNotificationEvent: Dismissed intVal=3"));
    EXPECT_TRUE(vtest::AnyContains(lines, "Android HandleDeepLink:[26 characters] processedByGame:True"));
    EXPECT_FALSE(vtest::AnyContains(lines, "device-token-8f2c"));
    EXPECT_FALSE(vtest::AnyContains(lines, "s3cr3t"));
}

// The report database on its own: what a damaged or overfull file does.
class ReportDatabase : public ::testing::Test {
protected:
    static engine::CrashReport Report(const std::string& message) {
        engine::CrashReport report;
        report.message = message;
        report.attributes = {{"a", "1"}};
        report.breadcrumbs = {{1.0, "info", "crumb"}};
        return report;
    }
    vtest::TempFolder _folder;
    vtest::LogRecorder _log;
};

TEST_F(ReportDatabase, AFileThatDoesNotReadIsSetAsideAndANewDatabaseBegins) {
    for (const char* content : {"{not json", "[1, 2]", "{\"reports\": 5}"}) {
        SCOPED_TRACE(content);
        _folder.Write("db/reports.json", content);
        engine::CrashReportDatabase database;
        ASSERT_TRUE(database.Open(_folder / "db"));
        EXPECT_TRUE(database.Pending().empty());
        EXPECT_TRUE(fs::exists(_folder / "db" / "reports.json.corrupt"));
        EXPECT_TRUE(vtest::AnyContains(_log.errors(), "set aside"));
        EXPECT_EQ(database.Add(Report("after")), 1u);
        fs::remove(_folder / "db" / "reports.json.corrupt");
    }
}

TEST_F(ReportDatabase, KeepsTheNewestReportsWhenFullAndDropsAnEntryThatDoesNotRead) {
    {
        engine::CrashReportDatabase database;
        ASSERT_TRUE(database.Open(_folder / "db"));
        for (std::size_t i = 0; i < engine::CrashReportDatabase::kMaxReports + 3; ++i) {
            database.Add(Report("report " + std::to_string(i)));
        }
        const auto pending = database.Pending();
        ASSERT_EQ(pending.size(), engine::CrashReportDatabase::kMaxReports);
        EXPECT_EQ(pending.front().message, "report 3");
    }
    // An entry damaged by hand among good ones.
    engine::Json file = engine::Json::parse(*engine::FileUtil::ReadFile(_folder / "db" / "reports.json"));
    file["reports"][0]["message"] = 42;
    _folder.Write("db/reports.json", file.dump());
    engine::CrashReportDatabase reopened;
    ASSERT_TRUE(reopened.Open(_folder / "db"));
    EXPECT_EQ(reopened.Pending().size(), engine::CrashReportDatabase::kMaxReports - 1);
    EXPECT_GT(reopened.Add(Report("next")), engine::CrashReportDatabase::kMaxReports + 3) << "ids are never reused";
}

} // namespace
