#pragma once
// The crash-report client: attributes that describe the player and the build,
// a bounded trail of breadcrumbs, and reports of handled exceptions, each kept
// in the on-device report database (CrashReportDatabase) with the endpoint it is
// for until the crash-report service takes it. Safe from any thread (the
// platform changes attributes on its own threads).
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/CrashReportDatabase.h"
#include "engine/platform/ICrashReportService.h"

namespace engine {

class CrashReportClient {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    struct Options {
        bool enabled = true;
        std::string endpoint;
        std::filesystem::path databaseFolder;
        bool breadcrumbs = true;
        std::size_t maxBreadcrumbs = 100;
    };

    // Opens the database and takes the first attributes, then submits what earlier runs left. A
    // database folder that cannot be made is logged and reports then live in memory only.
    void Start(Options options, Attributes attributes, std::shared_ptr<ICrashReportService> service = nullptr);
    bool started() const;
    const Options& options() const { return _options; }

    // Replaces the value of a key it has, else adds the key at the end.
    void SetAttribute(const std::string& key, const std::string& value);
    Attributes attributes() const;

    void AddBreadcrumb(std::string message, std::string level = "info");
    std::vector<CrashBreadcrumb> breadcrumbs() const;

    // Stores a report of the message with the attributes and breadcrumbs as they are now; its id,
    // or 0 when the client is not started or not enabled.
    std::uint64_t SendReport(const std::string& message);
    CrashReportDatabase& database() { return _database; }
    // Hands every stored report to the service and drops those it took; how many it took. Without a
    // service the reports stay in the database.
    int SubmitPending();

private:
    mutable std::mutex _mutex;
    Options _options;
    bool _started = false;
    Attributes _attributes;
    std::deque<CrashBreadcrumb> _breadcrumbs;
    CrashReportDatabase _database;
    std::shared_ptr<ICrashReportService> _service;
    std::mutex _submitMutex;  // one submission pass at a time
};

} // namespace engine
