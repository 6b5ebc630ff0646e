#include "quorvia-sdk/crashreporting/CrashReporter.h"

#include <filesystem>

#include "engine/io/Application.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/crashreporting/AttributeKeys.h"

namespace quorvia {

std::optional<CrashReporter::Config> CrashReporter::GetCrashReporterConfig() {
    Config config;
    config.ID = "projectId";
    config.playerID = "playerId";
    return config;
}

engine::CrashReportClient* CrashReporter::client() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _client.get();
}

void CrashReporter::Setup() {
    QvLog::Log("CrashReporter setup");
    if (client() != nullptr) {
        return;
    }
    const std::optional<Config> config = GetCrashReporterConfig();
    Attributes attributes = ConfigToAttributesDictionary(config);
    attributes.emplace_back(AttributeKeys::NativeSdkVersion, GetNativeSdkVersion());
    LogAttributes(attributes);

    engine::CrashReportClient::Options options;
    options.enabled = true;
    options.endpoint = ServiceBaseAddress + (config ? config->ID : std::string()) + "/json";
    options.databaseFolder = std::filesystem::path(engine::Application::persistentDataPath()) / kDatabaseFolder;
    options.breadcrumbs = true;
    auto started = std::make_unique<engine::CrashReportClient>();
    started->Start(std::move(options), std::move(attributes), ServiceFactory ? ServiceFactory() : nullptr);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _client = std::move(started);
    }
    OnClientStarted();
}

void CrashReporter::UpdateCrashReporterConfig() {
    const std::optional<Config> config = GetCrashReporterConfig();
    engine::CrashReportClient* reporter = client();
    if (reporter == nullptr) {
        return;
    }
    for (const auto& [key, value] : ConfigToAttributesDictionary(config)) {
        reporter->SetAttribute(key, value);
    }
}

void CrashReporter::LeaveBreadcrumb(const std::string& message) {
    if (engine::CrashReportClient* reporter = client()) {
        reporter->AddBreadcrumb(message, "info");
    }
    QvLog::Log("Crash Reporter LeaveBreadcrumb:" + message);
}

void CrashReporter::LogHandledException(const std::string& exception) {
    if (engine::CrashReportClient* reporter = client()) {
        reporter->SendReport(exception);
    }
    QvLog::Log("Crash Reporter LogHandledException: " + exception);
}

CrashReporter::Attributes CrashReporter::ConfigToAttributesDictionary(const std::optional<Config>& config) {
    if (!config) {
        return {};
    }
    return {
        {AttributeKeys::ApplicationForeground, config->applicationIsInForeground ? "True" : "False"},
        {AttributeKeys::ApplicationVersion, config->applicationVersion},
        {AttributeKeys::ApplicationBuildVersion, config->applicationBuildVersion},
        {AttributeKeys::ApplicationId, config->applicationID},
        {AttributeKeys::DeviceModel, config->deviceModel},
        {AttributeKeys::DeviceOSVersion, config->deviceOSVersion},
        {AttributeKeys::PlayerID, config->playerID},
    };
}

void CrashReporter::LogAttributes(const Attributes& attributes) {
    std::string line = "Crash reporter attributes:";
    for (const auto& [key, value] : attributes) {
        // The player id identifies a person: the log only says whether there is one.
        const std::string shown = key == AttributeKeys::PlayerID ? (value.empty() ? "[none]" : "[set]") : value;
        line += " " + key + "=" + shown;
    }
    QvLog::Log(line);
}

} // namespace quorvia
