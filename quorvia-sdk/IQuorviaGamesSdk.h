#pragma once
#include <string>

namespace quorvia {

class IBlobStoreApi;
class IProfilesApi;
class ITelemetryApi;
class ICrashReportingApi;
class INotificationsApi;
class IDeepLinksApi;
class IAchievementsApi;
class ILeaderboardsApi;
class IStatsApi;

class IQuorviaGamesSdk {
public:
    virtual ~IQuorviaGamesSdk() = default;
    virtual IBlobStoreApi& BlobStoreApi() = 0;
    virtual IProfilesApi& ProfilesApi() = 0;
    virtual ITelemetryApi& TelemetryApi() = 0;
    virtual ICrashReportingApi& CrashReportingApi() = 0;
    virtual INotificationsApi& NotificationsApi() = 0;
    virtual IDeepLinksApi& DeepLinksApi() = 0;
    virtual IAchievementsApi& AchievementsApi() = 0;
    virtual ILeaderboardsApi& LeaderboardsApi() = 0;
    virtual IStatsApi& StatsApi() = 0;
    virtual bool IsTelemetryFeatureSupported() = 0;
    virtual std::string SdkVersion() = 0;
    virtual bool IsProfilesFeatureSupported() = 0;
    virtual bool IsBlobStoreFeatureSupported() = 0;
    virtual bool IsDeepLinksFeatureSupported() = 0;
    virtual bool IsNotificationsFeatureSupported() = 0;
    virtual bool IsCrashReportingFeatureSupported() = 0;
    virtual bool IsAchievementsFeatureSupported() = 0;
    virtual bool IsLeaderboardsFeatureSupported() = 0;
    virtual bool IsStatsFeatureSupported() = 0;
};

} // namespace quorvia
