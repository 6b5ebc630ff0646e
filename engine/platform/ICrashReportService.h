#pragma once
// Where the crash-report client submits its reports (the report names its endpoint).
#include "engine/platform/CrashReportDatabase.h"

namespace engine {

class ICrashReportService {
public:
    virtual ~ICrashReportService() = default;
    // True when the service took the report; the client then drops it from its database.
    virtual bool Submit(const CrashReport& report) = 0;
};

} // namespace engine
