#pragma once
// The implementation where the platform is absent, and the base of the platform's own:
// each API object is made once, on first request, by a virtual factory.
#include "quorvia-sdk/IPlatformSdk.h"
#include "quorvia-sdk/blobstore/IBlobStoreApi.h"
#include "quorvia-sdk/profiles/IProfilesApi.h"
#include "quorvia-sdk/telemetry/ITelemetryApi.h"
#include "quorvia-sdk/crashreporting/ICrashReportingApi.h"
#include "quorvia-sdk/deeplinks/IDeepLinksApi.h"
#include "quorvia-sdk/notifications/INotificationsApi.h"
#include "quorvia-sdk/progression/IAchievementsApi.h"
#include "quorvia-sdk/progression/ILeaderboardsApi.h"
#include "quorvia-sdk/progression/IStatsApi.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace quorvia {

class PlatformSdk : public IPlatformSdk {
public:
    // Held only while one factory runs; shared by every slot of every implementation.
    static std::mutex ApiInitializationLock;

    engine::Event<>& OnUpdate() override { return _onUpdate; }
    void NotifyUpdate() override;
    void SetupCrashReporter() override;
    std::string GetNativeSdkVersion() override;
    IProfilesApi* GetProfilesApi() override;
    IBlobStoreApi* GetBlobStoreApi() override;
    ITelemetryApi* GetTelemetryApi() override;
    ICrashReportingApi* GetCrashReportingApi() override;
    INotificationsApi* GetNotificationsApi() override;
    IDeepLinksApi* GetDeepLinksApi() override;
    IAchievementsApi* GetAchievementsApi() override;
    ILeaderboardsApi* GetLeaderboardsApi() override;
    IStatsApi* GetStatsApi() override;
    bool IsTelemetryFeatureSupported() override;
    void PublishToEventSink(const std::string& name, const std::string& data) override;
    bool IsProfilesFeatureSupported() override;
    bool IsBlobStoreFeatureSupported() override;
    // The rest as the three above: false where the slot holds the no-op implementation.
    bool IsDeepLinksFeatureSupported() override;
    bool IsNotificationsFeatureSupported() override;
    bool IsCrashReportingFeatureSupported() override;
    bool IsAchievementsFeatureSupported() override;
    bool IsLeaderboardsFeatureSupported() override;
    bool IsStatsFeatureSupported() override;

protected:
    virtual std::unique_ptr<IProfilesApi> CreateProfilesApi();
    virtual std::unique_ptr<IBlobStoreApi> CreateBlobStoreApi();
    virtual std::unique_ptr<ITelemetryApi> CreateTelemetryApi();
    virtual std::unique_ptr<ICrashReportingApi> CreateCrashReportingApi();
    virtual std::unique_ptr<INotificationsApi> CreateNotificationsApi();
    virtual std::unique_ptr<IDeepLinksApi> CreateDeepLinksApi();
    virtual std::unique_ptr<IAchievementsApi> CreateAchievementsApi();
    virtual std::unique_ptr<ILeaderboardsApi> CreateLeaderboardsApi();
    virtual std::unique_ptr<IStatsApi> CreateStatsApi();

private:
    template <typename Api>
    class ApiSlot {
    public:
        template <typename Factory>
        Api* Get(Factory factory) {
            if (Api* api = _api.load(std::memory_order_acquire)) {
                return api;
            }
            std::lock_guard<std::mutex> lock(ApiInitializationLock);
            if (Api* api = _api.load(std::memory_order_relaxed)) {
                return api;
            }
            _owner = factory();
            _api.store(_owner.get(), std::memory_order_release);
            return _owner.get();
        }

    private:
        std::unique_ptr<Api> _owner;
        std::atomic<Api*> _api{nullptr};
    };

    engine::Event<> _onUpdate;
    ApiSlot<IProfilesApi> _profiles;
    ApiSlot<IBlobStoreApi> _blobStore;
    ApiSlot<ITelemetryApi> _telemetry;
    ApiSlot<ICrashReportingApi> _crashReporting;
    ApiSlot<INotificationsApi> _notifications;
    ApiSlot<IDeepLinksApi> _deepLinks;
    ApiSlot<IAchievementsApi> _achievements;
    ApiSlot<ILeaderboardsApi> _leaderboards;
    ApiSlot<IStatsApi> _stats;
};

} // namespace quorvia
