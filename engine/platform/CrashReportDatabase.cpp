#include "engine/platform/CrashReportDatabase.h"

#include "engine/core/Debug.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Json.h"

namespace engine {

namespace {

Json ToJson(const CrashReport& report) {
    Json attributes = Json::array();
    for (const auto& [key, value] : report.attributes) {
        attributes.push_back(Json::array({key, value}));
    }
    Json breadcrumbs = Json::array();
    for (const CrashBreadcrumb& crumb : report.breadcrumbs) {
        breadcrumbs.push_back({{"time", crumb.time}, {"level", crumb.level}, {"message", crumb.message}});
    }
    return {{"id", report.id},          {"time", report.time},         {"message", report.message},
            {"endpoint", report.endpoint}, {"attributes", attributes}, {"breadcrumbs", breadcrumbs}};
}

// False when the entry is not a report this database wrote.
bool FromJson(const Json& in, CrashReport& out) {
    if (!in.is_object() || !in.contains("id") || !in["id"].is_number_unsigned() || !in.value("message", Json()).is_string()) {
        return false;
    }
    out.id = in["id"].get<std::uint64_t>();
    out.time = in.value("time", Json(0.0)).is_number() ? in["time"].get<double>() : 0.0;
    out.message = in["message"].get<std::string>();
    out.endpoint = in.value("endpoint", Json("")).is_string() ? in["endpoint"].get<std::string>() : std::string();
    for (const Json& pair : in.value("attributes", Json::array())) {
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
            out.attributes.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
        }
    }
    for (const Json& crumb : in.value("breadcrumbs", Json::array())) {
        if (crumb.is_object() && crumb.value("message", Json()).is_string()) {
            CrashBreadcrumb read;
            read.time = crumb.value("time", Json(0.0)).is_number() ? crumb["time"].get<double>() : 0.0;
            read.level = crumb.value("level", Json("")).is_string() ? crumb["level"].get<std::string>() : std::string();
            read.message = crumb["message"].get<std::string>();
            out.breadcrumbs.push_back(std::move(read));
        }
    }
    return true;
}

} // namespace

bool CrashReportDatabase::Open(const std::filesystem::path& folder) {
    std::lock_guard<std::mutex> lock(_mutex);
    _reports.clear();
    _nextId = 1;
    _file = folder / kFileName;
    std::string error;
    _persistent = FileUtil::CreateDirectories(folder, &error);
    if (!_persistent) {
        Debug::LogError("Crash reports: the report database folder cannot be made (" + error +
                        "); reports are kept in memory only");
        return false;
    }
    Load();
    return true;
}

void CrashReportDatabase::Load() {
    if (!FileUtil::Exists(_file)) {
        return;
    }
    std::string error;
    const std::optional<std::string> text = FileUtil::ReadFile(_file, &error);
    Json parsed = text ? Json::parse(*text, nullptr, false) : Json();
    if (!parsed.is_object() || !parsed.value("reports", Json()).is_array()) {
        std::filesystem::path aside = _file;
        aside += ".corrupt";
        std::error_code ec;
        std::filesystem::rename(_file, aside, ec);
        Debug::LogError("Crash reports: the report database does not read; it was set aside as " +
                        aside.filename().string() + " and a new one begins");
        return;
    }
    for (const Json& entry : parsed["reports"]) {
        CrashReport report;
        if (FromJson(entry, report)) {
            _nextId = std::max(_nextId, report.id + 1);
            _reports.push_back(std::move(report));
        } else {
            Debug::LogWarning("Crash reports: an entry of the report database does not read and is dropped");
        }
    }
}

void CrashReportDatabase::Save() {
    if (!_persistent) {
        return;
    }
    Json reports = Json::array();
    for (const CrashReport& report : _reports) {
        reports.push_back(ToJson(report));
    }
    const Json document = {{"version", 1}, {"reports", reports}};
    std::string error;
    if (!FileUtil::WriteFileAtomic(_file, document.dump(1), &error)) {
        Debug::LogError("Crash reports: the report database cannot be written (" + error + ")");
    }
}

std::uint64_t CrashReportDatabase::Add(CrashReport report) {
    std::lock_guard<std::mutex> lock(_mutex);
    report.id = _nextId++;
    _reports.push_back(std::move(report));
    if (_reports.size() > kMaxReports) {
        _reports.erase(_reports.begin(), _reports.begin() + static_cast<std::ptrdiff_t>(_reports.size() - kMaxReports));
        Debug::LogWarning("Crash reports: the database is full; the oldest report was dropped");
    }
    Save();
    return _reports.back().id;
}

std::vector<CrashReport> CrashReportDatabase::Pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _reports;
}

bool CrashReportDatabase::Remove(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = std::find_if(_reports.begin(), _reports.end(), [id](const CrashReport& report) { return report.id == id; });
    if (it == _reports.end()) {
        return false;
    }
    _reports.erase(it);
    Save();
    return true;
}

} // namespace engine
