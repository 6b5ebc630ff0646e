#pragma once
// The platform's Android library as this machine has it: the Java class
// "com.quorvia.tessel.api.QvTesselSdk" behind the bridge, answering profile, blob-store,
// telemetry, messaging, deep-link and crash-reporter calls with the platform's shapes.
// Asynchronous answers and platform reports come on the library's own threads after a
// configurable delay; errors and raw replies can be injected per method.
#include "engine/platform/JavaObject.h"
#include "engine/platform/PlatformThreads.h"
#include "engine/platform/SimulatedBlobStore.h"
#include "engine/platform/SimulatedPlatformOptions.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace engine {

class SimulatedPlatform : public JavaObject {
public:
    static constexpr const char* ClassName = "com.quorvia.tessel.api.QvTesselSdk";
    // The message the listener of registerQuorviaCallback gets through onMessage(String).
    static constexpr const char* SignedInMessage = "profileSignedIn";

    using ReplyMaker = std::function<JavaValue()>;

    // A call that expects no answer, as the platform received it.
    struct Notice {
        std::string method;
        std::vector<JavaValue> args;
    };

    // Registers the class with the bridge; constructing it gives this library (one per
    // process, as on a device). Replaces an earlier installation.
    static std::shared_ptr<SimulatedPlatform> Install(SimulatedPlatformOptions options);
    static void Uninstall();
    static std::shared_ptr<SimulatedPlatform> Installed();
    static std::string DefaultCloudFolder();

    explicit SimulatedPlatform(SimulatedPlatformOptions options);
    ~SimulatedPlatform() override;

    // The next `count` calls of the method answer this error instead of doing anything.
    void InjectError(const std::string& method, int code, const std::string& message, int count = 1);
    // The next `count` calls of the method answer what `reply` makes (a raw result object,
    // or anything else) instead of doing anything.
    void InjectReply(const std::string& method, ReplyMaker reply, int count = 1);
    void SetDelay(std::chrono::milliseconds minDelay, std::chrono::milliseconds maxDelay);
    // Another profile signs in (an empty id signs out); the listeners hear of it.
    void SignIn(const std::string& playerId, const std::string& handle, const std::string& preferredLanguage);

    std::vector<Notice> Notices() const;
    void WaitIdle() { _threads->WaitIdle(); }
    // Stops the library's threads (at exit): later calls are taken but never answered.
    void Shutdown() { _threads->Stop(); }
    bool IsPlatformThread() const { return _threads->IsPlatformThread(); }
    bool initialized() const;
    const SimulatedBlobStore& blobStore() const { return _store; }
    std::string deviceId() const { return _options.deviceId; }

private:
    struct Injection {
        int code = 0;
        std::string message;
        ReplyMaker reply;
    };
    struct Profile {
        std::string playerId;
        std::string handle;
        std::string language;
    };

    void DefineCalls();
    void Async(const std::string& method, const std::vector<JavaValue>& args, std::function<JavaValue()> answer);
    void Report(std::function<void()> report);
    bool TakeInjection(const std::string& method, Injection* injection);
    std::chrono::milliseconds NextDelay();
    JavaValue CurrentProfileResult();
    std::shared_ptr<JavaObject> CrashReporterConfig() const;
    void StoreProfile(const Profile& profile) const;
    Profile LoadProfile(const std::string& playerId, const std::string& handle, const std::string& language) const;
    void AnnounceSignIn();
    JavaValue ProfilesAnswer(const std::vector<std::string>& ids) const;
    JavaValue SetLanguage(const std::string& language);

    SimulatedPlatformOptions _options;
    SimulatedBlobStore _store;
    mutable std::mutex _mutex;
    bool _initialized = false;
    Profile _profile;
    std::map<std::string, std::deque<Injection>> _injections;
    std::mt19937 _delayRandom;
    std::vector<std::shared_ptr<JavaObject>> _pluginListeners;
    std::vector<std::shared_ptr<JavaObject>> _configListeners;
    std::vector<Notice> _notices;
    // Last, so its threads stop before anything they use goes.
    std::unique_ptr<PlatformThreads> _threads;
};

} // namespace engine
