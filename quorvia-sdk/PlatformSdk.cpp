#include "quorvia-sdk/PlatformSdk.h"

#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/blobstore/NoOpBlobStoreApi.h"
#include "quorvia-sdk/profiles/NoOpProfilesApi.h"

namespace quorvia {

std::mutex PlatformSdk::ApiInitializationLock;

void PlatformSdk::NotifyUpdate() {
    if (_onUpdate.HasListeners()) {
        _onUpdate.Invoke();
    }
}

void PlatformSdk::SetupCrashReporter() {}

std::string PlatformSdk::GetNativeSdkVersion() { return "unversioned"; }

IProfilesApi* PlatformSdk::GetProfilesApi() {
    return _profiles.Get([this] { return CreateProfilesApi(); });
}

IBlobStoreApi* PlatformSdk::GetBlobStoreApi() {
    return _blobStore.Get([this] { return CreateBlobStoreApi(); });
}

void PlatformSdk::PublishToEventSink(const std::string&, const std::string&) { QvLog::Log("PublishToEventSink"); }

bool PlatformSdk::IsProfilesFeatureSupported() { return dynamic_cast<NoOpProfilesApi*>(GetProfilesApi()) == nullptr; }

ITelemetryApi* PlatformSdk::GetTelemetryApi() {
    return _telemetry.Get([this] { return CreateTelemetryApi(); });
}

ICrashReportingApi* PlatformSdk::GetCrashReportingApi() {
    return _crashReporting.Get([this] { return CreateCrashReportingApi(); });
}

INotificationsApi* PlatformSdk::GetNotificationsApi() {
    return _notifications.Get([this] { return CreateNotificationsApi(); });
}

IDeepLinksApi* PlatformSdk::GetDeepLinksApi() {
    return _deepLinks.Get([this] { return CreateDeepLinksApi(); });
}

IAchievementsApi* PlatformSdk::GetAchievementsApi() {
    return _achievements.Get([this] { return CreateAchievementsApi(); });
}

ILeaderboardsApi* PlatformSdk::GetLeaderboardsApi() {
    return _leaderboards.Get([this] { return CreateLeaderboardsApi(); });
}

IStatsApi* PlatformSdk::GetStatsApi() {
    return _stats.Get([this] { return CreateStatsApi(); });
}

bool PlatformSdk::IsTelemetryFeatureSupported() { return dynamic_cast<NoOpTelemetryApi*>(GetTelemetryApi()) == nullptr; }

bool PlatformSdk::IsBlobStoreFeatureSupported() { return dynamic_cast<NoOpBlobStoreApi*>(GetBlobStoreApi()) == nullptr; }

bool PlatformSdk::IsDeepLinksFeatureSupported() { return dynamic_cast<NoOpDeepLinksApi*>(GetDeepLinksApi()) == nullptr; }

bool PlatformSdk::IsNotificationsFeatureSupported() { return dynamic_cast<NoOpNotificationsApi*>(GetNotificationsApi()) == nullptr; }

bool PlatformSdk::IsCrashReportingFeatureSupported() { return dynamic_cast<NoOpCrashReportingApi*>(GetCrashReportingApi()) == nullptr; }

bool PlatformSdk::IsAchievementsFeatureSupported() { return dynamic_cast<NoOpAchievementsApi*>(GetAchievementsApi()) == nullptr; }

bool PlatformSdk::IsLeaderboardsFeatureSupported() { return dynamic_cast<NoOpLeaderboardsApi*>(GetLeaderboardsApi()) == nullptr; }

bool PlatformSdk::IsStatsFeatureSupported() { return dynamic_cast<NoOpStatsApi*>(GetStatsApi()) == nullptr; }

std::unique_ptr<IProfilesApi> PlatformSdk::CreateProfilesApi() { return std::make_unique<NoOpProfilesApi>(); }

std::unique_ptr<IBlobStoreApi> PlatformSdk::CreateBlobStoreApi() { return std::make_unique<NoOpBlobStoreApi>(); }

std::unique_ptr<ITelemetryApi> PlatformSdk::CreateTelemetryApi() { return std::make_unique<NoOpTelemetryApi>(); }

std::unique_ptr<ICrashReportingApi> PlatformSdk::CreateCrashReportingApi() {
    return std::make_unique<NoOpCrashReportingApi>();
}

std::unique_ptr<INotificationsApi> PlatformSdk::CreateNotificationsApi() { return std::make_unique<NoOpNotificationsApi>(); }

std::unique_ptr<IDeepLinksApi> PlatformSdk::CreateDeepLinksApi() { return std::make_unique<NoOpDeepLinksApi>(); }

std::unique_ptr<IAchievementsApi> PlatformSdk::CreateAchievementsApi() { return std::make_unique<NoOpAchievementsApi>(); }

std::unique_ptr<ILeaderboardsApi> PlatformSdk::CreateLeaderboardsApi() { return std::make_unique<NoOpLeaderboardsApi>(); }

std::unique_ptr<IStatsApi> PlatformSdk::CreateStatsApi() { return std::make_unique<NoOpStatsApi>(); }

} // namespace quorvia
