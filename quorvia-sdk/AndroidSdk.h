#pragma once
// The implementation over the platform's Java library: one Java SDK object per process,
// made on first use, initialised with the activity's context and given the platform
// listener. The listener's reports reach the main thread through the tick.
#include "quorvia-sdk/PlatformSdk.h"

#include <memory>

#include "quorvia-sdk/crashreporting/AndroidCrashReporter.h"

namespace engine {
class JavaObject;
}

namespace quorvia {

class AndroidCrashReporter;
class CrashReporter;

class AndroidSdk : public PlatformSdk {
public:
    static constexpr const char* JavaSdkClassName = "com.quorvia.tessel.api.QvTesselSdk";
    static constexpr const char* ListenerInterfaceName = "com.quorvia.tessel.api.QuorviaPluginCallback";
    // The platform's message that a profile signed in on the device.
    static constexpr const char* SignedInMessage = "profileSignedIn";

    // The Java SDK object, made and initialised on first use; null when the platform
    // library refused it (every call then fails with PlatformNotInitialized).
    static std::shared_ptr<engine::JavaObject> JavaSdk();
    // Raised on the main thread, in the tick, for every signed-in report of the platform.
    static engine::Event<>& OnProfileSignedIn();
    // Forgets the Java SDK object and the listener (tests).
    static void ResetForTests();

    // Once: the crash reporter over the platform's configuration and its report database.
    void SetupCrashReporter() override;
    // Null before SetupCrashReporter.
    CrashReporter* crashReporter() const { return _crashReporter.get(); }
    std::string GetNativeSdkVersion() override;
    void PublishToEventSink(const std::string& name, const std::string& data) override;

protected:
    std::unique_ptr<IProfilesApi> CreateProfilesApi() override;
    std::unique_ptr<IBlobStoreApi> CreateBlobStoreApi() override;
    std::unique_ptr<ITelemetryApi> CreateTelemetryApi() override;
    std::unique_ptr<ICrashReportingApi> CreateCrashReportingApi() override;
    std::unique_ptr<INotificationsApi> CreateNotificationsApi() override;
    std::unique_ptr<IDeepLinksApi> CreateDeepLinksApi() override;
    std::unique_ptr<IAchievementsApi> CreateAchievementsApi() override;
    std::unique_ptr<ILeaderboardsApi> CreateLeaderboardsApi() override;
    std::unique_ptr<IStatsApi> CreateStatsApi() override;

private:
    std::unique_ptr<AndroidCrashReporter> _crashReporter;
};

} // namespace quorvia
