#pragma once
// The crash-report service on this machine: each submitted report becomes one
// JSON file under <folder>/<project>/, the project being the endpoint's path
// segment before "/json". A report whose endpoint names no usable project is refused.
#include <filesystem>
#include <string>

#include "engine/platform/ICrashReportService.h"

namespace engine {

class SimulatedCrashReportService : public ICrashReportService {
public:
    explicit SimulatedCrashReportService(std::filesystem::path folder) : _folder(std::move(folder)) {}
    bool Submit(const CrashReport& report) override;
    const std::filesystem::path& folder() const { return _folder; }

    // The project an endpoint ".../<project>/json" names; empty when it names none.
    static std::string ProjectOf(const std::string& endpoint);

private:
    std::filesystem::path _folder;
};

} // namespace engine
