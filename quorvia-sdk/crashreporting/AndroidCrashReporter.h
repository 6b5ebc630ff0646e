#pragma once
// The crash reporter fed by the platform library: its configuration comes from
// the Java SDK object (read once and cached), and a listener keeps it current.
#include <memory>
#include <mutex>
#include <optional>

#include "quorvia-sdk/crashreporting/CrashReporter.h"

namespace engine {
class JavaObject;
class JavaValue;
} // namespace engine

namespace quorvia {

class AndroidConfigChangeListener;

class AndroidCrashReporter : public CrashReporter {
public:
    explicit AndroidCrashReporter(std::shared_ptr<engine::JavaObject> sdk);
    ~AndroidCrashReporter() override;

    void Setup();
    std::optional<Config> GetCrashReporterConfig() override;
    std::string GetNativeSdkVersion() override;

    // Nullopt when the platform's object is not a configuration.
    static std::optional<Config> ToCrashReporterConfig(const engine::JavaValue& javaConfig);

protected:
    void OnClientStarted() override;

private:
    std::shared_ptr<engine::JavaObject> _sdk;
    std::shared_ptr<AndroidConfigChangeListener> _listener;
    std::mutex _configMutex;
    std::optional<Config> _config;
};

} // namespace quorvia
