#pragma once
// The one entry to the platform's features: forwards to the implementation the SDK
// provider chose when the facade was first asked for.
#include "quorvia-sdk/IPlatformSdk.h"
#include "quorvia-sdk/IQuorviaGamesSdk.h"
#include "quorvia-sdk/blobstore/IBlobStoreApi.h"
#include "quorvia-sdk/profiles/IProfilesApi.h"
#include "quorvia-sdk/telemetry/ITelemetryApi.h"
#include "quorvia-sdk/crashreporting/ICrashReportingApi.h"
#include "quorvia-sdk/deeplinks/IDeepLinksApi.h"
#include "quorvia-sdk/notifications/INotificationsApi.h"
#include "quorvia-sdk/progression/IAchievementsApi.h"
#include "quorvia-sdk/progression/ILeaderboardsApi.h"
#include "quorvia-sdk/progression/IStatsApi.h"

namespace quorvia {

class QuorviaGamesSdk : public IQuorviaGamesSdk {
public:
    // Made once, even when several threads ask together.
    static IQuorviaGamesSdk& Instance();
    static void AssertMainThread() {}
    static void ResetForTests();

    explicit QuorviaGamesSdk(IPlatformSdk& sdk) : _sdk(sdk) {}

    IBlobStoreApi& BlobStoreApi() override { return *_sdk.GetBlobStoreApi(); }
    IProfilesApi& ProfilesApi() override { return *_sdk.GetProfilesApi(); }
    ITelemetryApi& TelemetryApi() override { return *_sdk.GetTelemetryApi(); }
    ICrashReportingApi& CrashReportingApi() override { return *_sdk.GetCrashReportingApi(); }
    INotificationsApi& NotificationsApi() override { return *_sdk.GetNotificationsApi(); }
    IDeepLinksApi& DeepLinksApi() override { return *_sdk.GetDeepLinksApi(); }
    IAchievementsApi& AchievementsApi() override { return *_sdk.GetAchievementsApi(); }
    ILeaderboardsApi& LeaderboardsApi() override { return *_sdk.GetLeaderboardsApi(); }
    IStatsApi& StatsApi() override { return *_sdk.GetStatsApi(); }
    bool IsTelemetryFeatureSupported() override { return _sdk.IsTelemetryFeatureSupported(); }
    std::string SdkVersion() override { return _sdk.GetNativeSdkVersion(); }
    bool IsProfilesFeatureSupported() override { return _sdk.IsProfilesFeatureSupported(); }
    bool IsBlobStoreFeatureSupported() override { return _sdk.IsBlobStoreFeatureSupported(); }
    bool IsDeepLinksFeatureSupported() override { return _sdk.IsDeepLinksFeatureSupported(); }
    bool IsNotificationsFeatureSupported() override { return _sdk.IsNotificationsFeatureSupported(); }
    bool IsCrashReportingFeatureSupported() override { return _sdk.IsCrashReportingFeatureSupported(); }
    bool IsAchievementsFeatureSupported() override { return _sdk.IsAchievementsFeatureSupported(); }
    bool IsLeaderboardsFeatureSupported() override { return _sdk.IsLeaderboardsFeatureSupported(); }
    bool IsStatsFeatureSupported() override { return _sdk.IsStatsFeatureSupported(); }

private:
    IPlatformSdk& _sdk;
};

} // namespace quorvia
