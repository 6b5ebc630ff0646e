#include "engine/platform/CrashReportClient.h"

#include <chrono>

namespace engine {

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

void CrashReportClient::Start(Options options, Attributes attributes, std::shared_ptr<ICrashReportService> service) {
    _database.Open(options.databaseFolder);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _options = std::move(options);
        _attributes = std::move(attributes);
        _breadcrumbs.clear();
        _service = std::move(service);
        _started = true;
    }
    SubmitPending();
}

int CrashReportClient::SubmitPending() {
    std::shared_ptr<ICrashReportService> service;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_started || !_options.enabled) {
            return 0;
        }
        service = _service;
    }
    if (service == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> submitting(_submitMutex);
    int taken = 0;
    for (const CrashReport& report : _database.Pending()) {
        if (!service->Submit(report)) {
            break;  // the service is away: the rest waits for the next pass
        }
        _database.Remove(report.id);
        ++taken;
    }
    return taken;
}

bool CrashReportClient::started() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _started;
}

void CrashReportClient::SetAttribute(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& [name, current] : _attributes) {
        if (name == key) {
            current = value;
            return;
        }
    }
    _attributes.emplace_back(key, value);
}

CrashReportClient::Attributes CrashReportClient::attributes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _attributes;
}

void CrashReportClient::AddBreadcrumb(std::string message, std::string level) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_started || !_options.enabled || !_options.breadcrumbs || _options.maxBreadcrumbs == 0) {
        return;
    }
    _breadcrumbs.push_back(CrashBreadcrumb{Now(), std::move(level), std::move(message)});
    while (_breadcrumbs.size() > _options.maxBreadcrumbs) {
        _breadcrumbs.pop_front();
    }
}

std::vector<CrashBreadcrumb> CrashReportClient::breadcrumbs() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return std::vector<CrashBreadcrumb>(_breadcrumbs.begin(), _breadcrumbs.end());
}

std::uint64_t CrashReportClient::SendReport(const std::string& message) {
    CrashReport report;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_started || !_options.enabled) {
            return 0;
        }
        report.time = Now();
        report.message = message;
        report.endpoint = _options.endpoint;
        report.attributes = _attributes;
        report.breadcrumbs.assign(_breadcrumbs.begin(), _breadcrumbs.end());
    }
    const std::uint64_t id = _database.Add(std::move(report));
    SubmitPending();
    return id;
}

} // namespace engine
