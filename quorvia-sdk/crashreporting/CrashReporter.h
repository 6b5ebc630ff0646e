#pragma once
// Feeds the crash-report client: started once with the platform's crash-report
// configuration as attributes, updated when that configuration changes, and
// given the game's breadcrumbs and handled exceptions. The client keeps its
// reports in a database under the persistent data folder.
//
// The player id is an attribute of every report but never appears in the log.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/platform/CrashReportClient.h"

namespace quorvia {

class CrashReporter {
public:
    struct Config {
        std::string ID;
        std::string playerID;
        std::string applicationID;
        std::string applicationVersion;
        std::string applicationBuildVersion;
        std::string deviceModel;
        std::string deviceOSVersion;
        bool applicationIsInForeground = false;
    };
    using Attributes = engine::CrashReportClient::Attributes;

    // The crash-report service; reports go to <base><project id>/json.
    static inline std::string ServiceBaseAddress = "https://crash-reports.virel.invalid/api/";
    static constexpr const char* kDatabaseFolder = "crash-reports";
    // Makes the service reports are submitted to (set by the program before the SDK starts); without
    // one, reports wait in the database.
    static inline std::function<std::shared_ptr<engine::ICrashReportService>()> ServiceFactory;

    virtual ~CrashReporter() = default;

    void Setup();
    void UpdateCrashReporterConfig();
    void LeaveBreadcrumb(const std::string& message);
    void LogHandledException(const std::string& exception);

    // Empty for no configuration; else the seven entries in the client's order.
    static Attributes ConfigToAttributesDictionary(const std::optional<Config>& config);
    static void LogAttributes(const Attributes& attributes);

    virtual std::optional<Config> GetCrashReporterConfig();
    virtual std::string GetNativeSdkVersion() { return "unknown"; }

    // Null until Setup.
    engine::CrashReportClient* client() const;

protected:
    // After the client started (the platform's reporter listens to configuration changes here).
    virtual void OnClientStarted() {}

private:
    mutable std::mutex _mutex;
    std::unique_ptr<engine::CrashReportClient> _client;
};

} // namespace quorvia
