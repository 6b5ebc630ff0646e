#include "quorvia-sdk/AndroidSdk.h"
#include "quorvia-sdk/telemetry/AndroidTelemetryApi.h"
#include "quorvia-sdk/crashreporting/AndroidCrashReportingApi.h"
#include "quorvia-sdk/deeplinks/AndroidDeepLinksApi.h"
#include "quorvia-sdk/notifications/AndroidNotificationsApi.h"
#include "quorvia-sdk/progression/AndroidAchievements.h"
#include "quorvia-sdk/progression/AndroidLeaderboardsApi.h"
#include "quorvia-sdk/progression/AndroidStatsApi.h"

#include "engine/platform/JavaBridge.h"
#include "engine/platform/JavaProxy.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/ResponseDispatcher.h"
#include "quorvia-sdk/ResponseManager.h"
#include "quorvia-sdk/blobstore/AndroidBlobStore.h"
#include "quorvia-sdk/profiles/AndroidProfilesApi.h"

#include <mutex>

namespace quorvia {

namespace {

// Runs on the platform's threads: it only queues the report for the main thread.
class PlatformListener : public engine::JavaProxy {
public:
    PlatformListener() : engine::JavaProxy(AndroidSdk::ListenerInterfaceName) {}

protected:
    engine::JavaCallResult Invoke(const std::string& method, const std::vector<engine::JavaValue>& args) override {
        if (method != "onMessage" || args.size() != 1 || !args[0].AsString()) {
            return engine::JavaCallResult::Failure("NoSuchMethodError: " + interfaceName() + "." + engine::DescribeCall(method, args));
        }
        if (*args[0].AsString() == AndroidSdk::SignedInMessage) {
            ResponseManager::AddNewResponseFromAnyThread(std::make_shared<ResponseDispatcher>([] { AndroidSdk::OnProfileSignedIn().Invoke(); }));
        } else {
            QvLog::Log("Platform message ignored: " + *args[0].AsString());
        }
        return engine::JavaCallResult::Success();
    }
};

struct JavaState {
    std::mutex mutex;
    bool made = false;
    std::shared_ptr<engine::JavaObject> sdk;
    std::shared_ptr<engine::JavaObject> listener;
};

JavaState& State() {
    static JavaState state;
    return state;
}

} // namespace

std::shared_ptr<engine::JavaObject> AndroidSdk::JavaSdk() {
    JavaState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.made) {
        return state.sdk;
    }
    state.made = true;
    std::shared_ptr<engine::JavaObject> sdk = engine::JavaBridge::NewObject(JavaSdkClassName);
    if (!sdk) {
        return nullptr;
    }
    const engine::JavaCallResult context = engine::JavaBridge::CurrentActivity()->Call("getApplicationContext");
    QvLog::Log("SdkBridge calling init");
    const engine::JavaCallResult init = sdk->Call("init", {context.value});
    if (!init.ok) {
        QvLog::Log("SdkBridge init failed: " + init.error);
        return nullptr;
    }
    state.listener = std::make_shared<PlatformListener>();
    const engine::JavaCallResult registered = sdk->Call("registerQuorviaCallback", {state.listener});
    if (!registered.ok) {
        QvLog::Log("SdkBridge could not register the platform listener: " + registered.error);
    }
    QvLog::Log("SdkBridge init called");
    state.sdk = sdk;
    return sdk;
}

engine::Event<>& AndroidSdk::OnProfileSignedIn() {
    static engine::Event<> event;
    return event;
}

void AndroidSdk::ResetForTests() {
    JavaState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.made = false;
    state.sdk.reset();
    state.listener.reset();
    OnProfileSignedIn().Clear();
}

void AndroidSdk::SetupCrashReporter() {
    QvLog::Log("AndroidSdk SetupCrashReporter");
    if (_crashReporter != nullptr) {
        return;
    }
    _crashReporter = std::make_unique<AndroidCrashReporter>(JavaSdk());
    _crashReporter->Setup();
}

std::string AndroidSdk::GetNativeSdkVersion() {
    const std::shared_ptr<engine::JavaObject> sdk = JavaSdk();
    const engine::JavaCallResult version = sdk ? sdk->Call("getQvgSdkVersion") : engine::JavaCallResult::Failure("no SDK object");
    if (!version.ok || !version.value.AsString()) {
        QvLog::Log("getQvgSdkVersion failed: " + version.error);
        return "";
    }
    return *version.value.AsString();
}

void AndroidSdk::PublishToEventSink(const std::string& name, const std::string& data) {
    QvLog::Log("LogToEventSink(" + name + ", " + data + ")");
    const std::shared_ptr<engine::JavaObject> sdk = JavaSdk();
    const engine::JavaCallResult sent = sdk ? sdk->Call("logToEventSink", {name, data}) : engine::JavaCallResult::Failure("no SDK object");
    if (!sent.ok) {
        QvLog::Log("logToEventSink failed: " + sent.error);
    }
}

std::unique_ptr<IProfilesApi> AndroidSdk::CreateProfilesApi() { return std::make_unique<AndroidProfilesApi>(JavaSdk()); }

std::unique_ptr<IBlobStoreApi> AndroidSdk::CreateBlobStoreApi() { return std::make_unique<AndroidBlobStore>(JavaSdk()); }

std::unique_ptr<ITelemetryApi> AndroidSdk::CreateTelemetryApi() { return std::make_unique<AndroidTelemetryApi>(JavaSdk()); }

std::unique_ptr<ICrashReportingApi> AndroidSdk::CreateCrashReportingApi() {
    return std::make_unique<AndroidCrashReportingApi>(_crashReporter.get());
}

std::unique_ptr<INotificationsApi> AndroidSdk::CreateNotificationsApi() {
    return std::make_unique<AndroidNotificationsApi>(JavaSdk());
}

std::unique_ptr<IDeepLinksApi> AndroidSdk::CreateDeepLinksApi() { return std::make_unique<AndroidDeepLinksApi>(JavaSdk()); }

std::unique_ptr<IAchievementsApi> AndroidSdk::CreateAchievementsApi() { return std::make_unique<AndroidAchievements>(JavaSdk()); }

std::unique_ptr<ILeaderboardsApi> AndroidSdk::CreateLeaderboardsApi() {
    return std::make_unique<AndroidLeaderboardsApi>(JavaSdk());
}

std::unique_ptr<IStatsApi> AndroidSdk::CreateStatsApi() { return std::make_unique<AndroidStatsApi>(JavaSdk()); }

} // namespace quorvia
