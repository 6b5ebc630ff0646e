#include "quorvia-sdk/crashreporting/AndroidCrashReporter.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/crashreporting/AndroidConfigChangeListener.h"

namespace quorvia {

namespace {

std::string Text(const engine::JavaObject& object, const char* field) {
    return object.GetField(field).AsString().value_or("");
}

} // namespace

AndroidCrashReporter::AndroidCrashReporter(std::shared_ptr<engine::JavaObject> sdk)
    : _sdk(std::move(sdk)), _listener(std::make_shared<AndroidConfigChangeListener>()) {
    QvLog::Log("Constructing AndroidCrashReporter");
}

AndroidCrashReporter::~AndroidCrashReporter() { _listener->SetOnConfigChanged(nullptr); }

void AndroidCrashReporter::Setup() {
    QvLog::Log("AndroidCrashReporter Setup");
    CrashReporter::Setup();
}

std::optional<CrashReporter::Config> AndroidCrashReporter::GetCrashReporterConfig() {
    QvLog::Log("AndroidCrashReporter GetCrashReporterConfig");
    std::lock_guard<std::mutex> lock(_configMutex);
    if (!_config && _sdk) {
        const engine::JavaCallResult read = _sdk->Call("getCrashReporterConfig");
        if (read.ok) {
            _config = ToCrashReporterConfig(read.value);
        } else {
            QvLog::Log("getCrashReporterConfig failed: " + read.error);
        }
    }
    return _config;
}

std::string AndroidCrashReporter::GetNativeSdkVersion() {
    const engine::JavaCallResult version = _sdk ? _sdk->Call("getQvgSdkVersion") : engine::JavaCallResult::Failure("no SDK object");
    return version.ok ? version.value.AsString().value_or("unknown") : "unknown";
}

std::optional<CrashReporter::Config> AndroidCrashReporter::ToCrashReporterConfig(const engine::JavaValue& javaConfig) {
    const std::shared_ptr<engine::JavaObject> object = javaConfig.AsObject();
    if (!object) {
        QvLog::Log("AndroidCrashReporter: the platform gave no crash-report configuration");
        return std::nullopt;
    }
    Config config;
    config.ID = Text(*object, "projectId");
    config.playerID = Text(*object, "playerId");
    config.applicationID = Text(*object, "applicationId");
    config.applicationVersion = Text(*object, "applicationVersion");
    config.applicationBuildVersion = Text(*object, "applicationBuildVersion");
    config.deviceModel = Text(*object, "deviceModel");
    config.deviceOSVersion = Text(*object, "deviceOSVersion");
    config.applicationIsInForeground = object->GetField("applicationIsInForeground").AsBool().value_or(false);
    QvLog::Log(std::string("AndroidCrashReporter playerID=") + (config.playerID.empty() ? "[none]" : "[set]") +
               ", applicationIsInForeground=" + (config.applicationIsInForeground ? "True" : "False"));
    return config;
}

void AndroidCrashReporter::OnClientStarted() {
    _listener->SetOnConfigChanged([this](const Config& config) {
        {
            std::lock_guard<std::mutex> lock(_configMutex);
            _config = config;
        }
        UpdateCrashReporterConfig();
    });
    if (_sdk) {
        const engine::JavaCallResult registered = _sdk->Call("registerCrashReporterConfigChangeListener", {engine::JavaValue(_listener)});
        if (!registered.ok) {
            QvLog::Log("registerCrashReporterConfigChangeListener failed: " + registered.error);
        }
    }
}

} // namespace quorvia
