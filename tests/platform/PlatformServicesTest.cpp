#include "PlatformFixture.h"

#include "engine/platform/JavaProxy.h"
#include "quorvia-sdk/AndroidSdk.h"
#include "quorvia-sdk/ErrorCodeStrings.h"
#include "quorvia-sdk/ErrorCodes.h"
#include "quorvia-sdk/PlatformSdk.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using engine::JavaCallResult;
using engine::JavaValue;

class PlatformServices : public vtest::PlatformTest {};

class ConfigListener : public engine::JavaProxy {
public:
    ConfigListener() : engine::JavaProxy("com.quorvia.games.performance.crashreporting.ConfigChangeListener") {}
    std::shared_ptr<engine::JavaObject> Wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait_for(lock, std::chrono::seconds(5), [this] { return _config != nullptr; });
        return _config;
    }

protected:
    JavaCallResult Invoke(const std::string& method, const std::vector<JavaValue>& args) override {
        std::lock_guard<std::mutex> lock(_mutex);
        if (method == "onConfigChanged" && args.size() == 1) {
            _config = args[0].AsObject();
            _changed.notify_all();
        }
        return JavaCallResult::Success();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::shared_ptr<engine::JavaObject> _config;
};

TEST_F(PlatformServices, TheSdkObjectIsInitialisedOnceAndAnswersItsSynchronousCalls) {
    EXPECT_TRUE(_platform->initialized());
    EXPECT_EQ(quorvia::AndroidSdk::JavaSdk(), quorvia::AndroidSdk::JavaSdk());
    EXPECT_EQ(quorvia::QuorviaGamesSdk::Instance().SdkVersion(), "4.2.0-sim");
    EXPECT_TRUE(vtest::AnyContains(_log.Of(engine::LogType::Log), "SdkBridge init called"));

    const auto config = quorvia::AndroidSdk::JavaSdk()->Call("getCrashReporterConfig").value.AsObject();
    ASSERT_NE(config, nullptr);
    for (const char* field : {"projectId", "playerId", "applicationId", "applicationVersion", "applicationBuildVersion", "deviceModel",
                              "deviceOSVersion"}) {
        EXPECT_TRUE(config->GetField(field).AsString()) << field;
    }
    EXPECT_EQ(config->GetField("playerId").AsString(), "qv-player-1");
    EXPECT_EQ(config->GetField("applicationIsInForeground").AsBool(), true);
}

TEST_F(PlatformServices, CallsWithoutAnswerAreReceivedAndTheConfigListenerHearsChanges) {
    const auto sdk = quorvia::AndroidSdk::JavaSdk();
    quorvia::SdkProvider::GetSdk().PublishToEventSink("match_end", "{\"turns\":7}");
    EXPECT_TRUE(sdk->Call("sendCLEvent", {"level_start", "{}"}).ok);
    EXPECT_TRUE(sdk->Call("registerMessagingToken", {"token"}).ok);
    EXPECT_TRUE(sdk->Call("notifyMessagingEvent", {std::int32_t(2), "{}"}).ok);
    EXPECT_TRUE(sdk->Call("handleDeepLink", {"virel://lobby", true}).ok);
    EXPECT_FALSE(sdk->Call("handleDeepLink", {"virel://lobby", std::int32_t(1)}).ok) << "arguments are typed";

    std::vector<std::string> methods;
    for (const auto& notice : _platform->Notices()) {
        methods.push_back(notice.method);
    }
    EXPECT_EQ(methods, (std::vector<std::string>{"logToEventSink", "sendCLEvent", "registerMessagingToken", "notifyMessagingEvent",
                                                 "handleDeepLink"}));
    EXPECT_EQ(_platform->Notices()[0].args[1].AsString(), "{\"turns\":7}");

    auto listener = std::make_shared<ConfigListener>();
    ASSERT_TRUE(sdk->Call("registerCrashReporterConfigChangeListener", {listener}).ok);
    const auto config = listener->Wait();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetField("playerId").AsString(), "qv-player-1");
    EXPECT_FALSE(_platform->IsPlatformThread());
}

TEST_F(PlatformServices, TheCloudFolderIsTheEnvironmentsElseACloudFolderBesideTheDataFolder) {
    {
        vtest::ScopedEnv unset("VIREL_CLOUD_DIR", std::nullopt);
        EXPECT_EQ(engine::SimulatedPlatform::DefaultCloudFolder(), (_folder.path() / "cloud").string());
        engine::Application::SetPersistentDataPath((_folder.path() / "trailing" / "").string());
        EXPECT_EQ(engine::SimulatedPlatform::DefaultCloudFolder(), (_folder.path() / "cloud").string());
    }
    vtest::ScopedEnv set("VIREL_CLOUD_DIR", (_folder.path() / "shared").string());
    EXPECT_EQ(engine::SimulatedPlatform::DefaultCloudFolder(), (_folder.path() / "shared").string());
    // An option given wins over both.
    EXPECT_EQ(_platform->blobStore().cloudFolder(), cloudFolder());
}

TEST_F(PlatformServices, LegacyQueriesAskThePlatformEveryTimeAndReadBrokenRepliesAsErrors) {
    const std::shared_ptr<quorvia::CurrentProfile> profile = *Profiles().GetCurrentProfile().Data();
    EXPECT_EQ(profile->GetLegacyGamerProfileID().Data(), "legacy-qv-player-1");
    _platform->SignIn("qv-player-1", "Player One", "en-US");  // the same data object still answers
    EXPECT_EQ(profile->GetLegacyGamerAccessToken().Data(), "token-qv-player-1");
    _platform->InjectReply("getCurrentProfile", [] {
        auto data = engine::JavaObject::Make("CurrentProfile");
        for (const char* method : {"getPlayerId", "getHandle", "getPreferredLanguage"}) {
            data->DefineMethod(method, {}, [](const std::vector<JavaValue>&) { return JavaCallResult::Success("x"); });
        }
        data->DefineMethod("getLegacyGamerProfileId", {}, [](const std::vector<JavaValue>&) { return JavaCallResult::Success(7.5); });
        auto result = engine::JavaObject::Make("Result");
        result->SetField("data", data);
        return JavaValue(result);
    });
    const std::shared_ptr<quorvia::CurrentProfile> broken = *Profiles().GetCurrentProfile().Data();
    EXPECT_EQ(broken->GetLegacyGamerProfileID().Error()->code, quorvia::ErrorCodes::Common::Internal);
    EXPECT_EQ(broken->GetLegacyGamerAccessToken().Error()->code, quorvia::ErrorCodes::Common::Internal);
}

TEST(ErrorCodeStrings, NamesEveryListedCodeAndOnlyThose) {
    using quorvia::ErrorCodeStrings;
    EXPECT_EQ(ErrorCodeStrings::GetErrorString(quorvia::QuorviaResult<int>(3)), "Ok");
    EXPECT_EQ(ErrorCodeStrings::GetErrorString(quorvia::QuorviaResult<int>(-9, std::nullopt)), "UnknownErrorCode");
    EXPECT_EQ(ErrorCodeStrings::GetErrorString(quorvia::QuorviaResult<int>(-12345, std::nullopt)), "UnknownErrorCode");
    EXPECT_EQ(ErrorCodeStrings::GetErrorString(-2), "ErrorCommonPlatformNotInitialized");
    EXPECT_EQ(ErrorCodeStrings::GetErrorString(-2004), "ErrorProfilesPreferredLanguageInvalid");
    EXPECT_EQ(ErrorCodeStrings::GetErrorString(-5002), "ErrorAchievementsAchievementArchived");
}

using FeatureQuery = bool (quorvia::IQuorviaGamesSdk::*)();
const std::vector<std::pair<const char*, FeatureQuery>> kFeatureQueries = {
    {"DeepLinks", &quorvia::IQuorviaGamesSdk::IsDeepLinksFeatureSupported},
    {"Notifications", &quorvia::IQuorviaGamesSdk::IsNotificationsFeatureSupported},
    {"CrashReporting", &quorvia::IQuorviaGamesSdk::IsCrashReportingFeatureSupported},
    {"Telemetry", &quorvia::IQuorviaGamesSdk::IsTelemetryFeatureSupported},
    {"Profiles", &quorvia::IQuorviaGamesSdk::IsProfilesFeatureSupported},
    {"Achievements", &quorvia::IQuorviaGamesSdk::IsAchievementsFeatureSupported},
    {"Leaderboards", &quorvia::IQuorviaGamesSdk::IsLeaderboardsFeatureSupported},
    {"Stats", &quorvia::IQuorviaGamesSdk::IsStatsFeatureSupported},
    {"BlobStore", &quorvia::IQuorviaGamesSdk::IsBlobStoreFeatureSupported},
};

TEST_F(PlatformServices, OnThePlatformEveryFeatureIsSupported) {
    quorvia::IQuorviaGamesSdk& sdk = quorvia::QuorviaGamesSdk::Instance();
    for (const auto& [name, query] : kFeatureQueries) {
        EXPECT_TRUE((sdk.*query)()) << name;
    }
}

// Where the platform library is absent the facade answers with the no-op APIs.
class NoPlatform : public vtest::PlatformTest {
protected:
    bool InstallPlatform() const override { return false; }
};

TEST_F(NoPlatform, NoFeatureIsSupported) {
    quorvia::IQuorviaGamesSdk& sdk = quorvia::QuorviaGamesSdk::Instance();
    for (const auto& [name, query] : kFeatureQueries) {
        EXPECT_FALSE((sdk.*query)()) << name;
    }
}

TEST_F(NoPlatform, EveryApiCompletesInTheNextTickWithItsFixedValue) {
    quorvia::IQuorviaGamesSdk& sdk = quorvia::QuorviaGamesSdk::Instance();
    EXPECT_FALSE(sdk.IsBlobStoreFeatureSupported());
    EXPECT_FALSE(sdk.IsProfilesFeatureSupported());
    EXPECT_EQ(sdk.SdkVersion(), "unversioned");

    auto read = Blobs().ReadPlayerBlob("SaveSlot1_1");
    auto blobs = Blobs().GetPlayerBlobs();
    auto write = Blobs().WritePlayerBlob("SaveSlot1_1", Blob("x"));
    auto remove = Blobs().DeletePlayerBlob("SaveSlot1_1");
    auto resolve = Blobs().ResolveConflict("SaveSlot1_1", quorvia::ConflictResolution::KeepRemote);
    auto lookup = Profiles().GetProfiles({"a"});
    EXPECT_FALSE(read.IsCompleted());
    Frames(1);
    ASSERT_TRUE(read.Result()->Data()->BlobContainer()->Blob());
    EXPECT_TRUE(read.Result()->Data()->BlobContainer()->Blob()->empty()) << "an empty blob, not an absent one";
    EXPECT_TRUE(blobs.Result()->Data()->empty());
    EXPECT_FALSE(write.Result()->Data()->Conflict());
    EXPECT_FALSE(remove.Result()->Data()->Conflict());
    EXPECT_FALSE(resolve.Result()->Error());
    EXPECT_EQ(*lookup.Result()->Error(), quorvia::QuorviaError(-1));

    const auto profile = *Profiles().GetCurrentProfile().Data();
    EXPECT_EQ(profile->PlayerID(), "0");
    EXPECT_EQ(profile->Handle(), "NoOp_player");
    EXPECT_EQ(profile->PreferredLanguage(), "no-OP");
    EXPECT_EQ(*profile->GetLegacyGamerProfileID().Error(), quorvia::QuorviaError(-9, std::string("Not supported on this platform")));
    EXPECT_EQ(Await(Profiles().SetPreferredLanguage("fr")).Data(), "fr");
    EXPECT_EQ(Profiles().GetCurrentProfile().Data().value()->PreferredLanguage(), "fr");
    EXPECT_EQ(Await(Profiles().ResetPreferredLanguage()).Data(), "no-OP");
    EXPECT_EQ(Profiles().GetCurrentProfile().Data().value()->PreferredLanguage(), "no-OP");
}

} // namespace

namespace {

// A factory slow enough that two threads asking at once both reach the slot before it is filled.
class CountingSdk : public quorvia::PlatformSdk {
public:
    std::atomic<int> made{0};

protected:
    std::unique_ptr<quorvia::IStatsApi> CreateStatsApi() override {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return quorvia::PlatformSdk::CreateStatsApi();
    }
};

TEST(PlatformSdk, TwoThreadsAskingForOneApiAtOnceGetTheSameSingleObject) {
    CountingSdk sdk;
    std::atomic<bool> go{false};
    quorvia::IStatsApi* seen[2] = {nullptr, nullptr};
    std::vector<std::thread> askers;
    for (int i = 0; i < 2; ++i) {
        askers.emplace_back([&, i] {
            while (!go) {
                std::this_thread::yield();
            }
            seen[i] = sdk.GetStatsApi();
        });
    }
    go = true;
    for (std::thread& asker : askers) {
        asker.join();
    }
    EXPECT_EQ(sdk.made.load(), 1);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(sdk.GetStatsApi(), seen[0]) << "later requests get the same object";
}

} // namespace
