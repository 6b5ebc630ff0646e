#pragma once
// The crash-report client's on-device database: one JSON file of reports
// waiting for the crash-report service, written whole and atomically after
// every change so that a report survives the process that made it. A file that
// does not read is set aside as "<file>.corrupt" and the database starts empty.
// At most kMaxReports are kept; the oldest goes first.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct CrashBreadcrumb {
    double time = 0.0;  // seconds since the epoch
    std::string level;  // "info", ...
    std::string message;
};

struct CrashReport {
    std::uint64_t id = 0;
    double time = 0.0;
    std::string message;
    std::string endpoint;  // where the report is to be submitted
    std::vector<std::pair<std::string, std::string>> attributes;  // in the client's order
    std::vector<CrashBreadcrumb> breadcrumbs;                     // oldest first
};

class CrashReportDatabase {
public:
    static constexpr std::size_t kMaxReports = 64;
    static constexpr const char* kFileName = "reports.json";

    // Opens (creating the folder when missing) the database in `folder`; false, logged, when the
    // folder cannot be made: reports are then kept in memory only.
    bool Open(const std::filesystem::path& folder);
    const std::filesystem::path& file() const { return _file; }

    // Stores the report under a fresh id and returns that id.
    std::uint64_t Add(CrashReport report);
    std::vector<CrashReport> Pending() const;
    // Drops a report the service has taken; false when no report has that id.
    bool Remove(std::uint64_t id);

private:
    void Load();
    void Save();

    mutable std::mutex _mutex;
    std::filesystem::path _file;
    bool _persistent = false;
    std::uint64_t _nextId = 1;
    std::vector<CrashReport> _reports;
};

} // namespace engine
