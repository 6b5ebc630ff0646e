#pragma once
// What a platform implementation offers the facade.
#include "engine/core/Event.h"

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

class IPlatformSdk {
public:
    virtual ~IPlatformSdk() = default;

    // Raised on the main thread once a frame by the SDK provider.
    virtual engine::Event<>& OnUpdate() = 0;
    virtual void NotifyUpdate() = 0;
    virtual void SetupCrashReporter() = 0;
    virtual std::string GetNativeSdkVersion() = 0;
    virtual IProfilesApi* GetProfilesApi() = 0;
    virtual IBlobStoreApi* GetBlobStoreApi() = 0;
    virtual ITelemetryApi* GetTelemetryApi() = 0;
    virtual ICrashReportingApi* GetCrashReportingApi() = 0;
    virtual INotificationsApi* GetNotificationsApi() = 0;
    virtual IDeepLinksApi* GetDeepLinksApi() = 0;
    virtual IAchievementsApi* GetAchievementsApi() = 0;
    virtual ILeaderboardsApi* GetLeaderboardsApi() = 0;
    virtual IStatsApi* GetStatsApi() = 0;
    virtual bool IsTelemetryFeatureSupported() = 0;
    virtual void PublishToEventSink(const std::string& name, const std::string& data) = 0;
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
