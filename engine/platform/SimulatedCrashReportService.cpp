#include "engine/platform/SimulatedCrashReportService.h"

#include "engine/core/Debug.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Json.h"
#include "engine/platform/SafeFileName.h"

namespace engine {

std::string SimulatedCrashReportService::ProjectOf(const std::string& endpoint) {
    const std::string suffix = "/json";
    if (endpoint.size() <= suffix.size() || endpoint.compare(endpoint.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::string();
    }
    const std::string head = endpoint.substr(0, endpoint.size() - suffix.size());
    const std::size_t slash = head.find_last_of('/');
    const std::string project = slash == std::string::npos ? head : head.substr(slash + 1);
    return SafeFileName::IsValid(project) ? project : std::string();
}

bool SimulatedCrashReportService::Submit(const CrashReport& report) {
    const std::string project = ProjectOf(report.endpoint);
    if (project.empty()) {
        Debug::LogError("Crash reports: the service refuses a report for the endpoint '" + report.endpoint + "'");
        return false;
    }
    Json attributes = Json::object();
    for (const auto& [key, value] : report.attributes) {
        attributes[key] = value;
    }
    Json breadcrumbs = Json::array();
    for (const CrashBreadcrumb& crumb : report.breadcrumbs) {
        breadcrumbs.push_back({{"time", crumb.time}, {"level", crumb.level}, {"message", crumb.message}});
    }
    const Json body = {{"time", report.time}, {"message", report.message}, {"attributes", attributes},
                       {"breadcrumbs", breadcrumbs}};
    const std::filesystem::path file =
        _folder / project / ("report-" + std::to_string(static_cast<long long>(report.time * 1000.0)) + "-" +
                             std::to_string(report.id) + ".json");
    std::string error;
    if (!FileUtil::CreateDirectories(file.parent_path(), &error) || !FileUtil::WriteFileAtomic(file, body.dump(1), &error)) {
        Debug::LogWarning("Crash reports: the service cannot store a report now (" + error + "); it stays on the device");
        return false;
    }
    return true;
}

} // namespace engine
