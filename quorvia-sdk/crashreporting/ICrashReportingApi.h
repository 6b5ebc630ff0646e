#pragma once
#include <string>

namespace quorvia {

class ICrashReportingApi {
public:
    virtual ~ICrashReportingApi() = default;
    virtual void LeaveBreadcrumb(const std::string& breadcrumb) = 0;
    virtual void LogHandledException(const std::string& exception) = 0;
};

// Off the platform: nothing is reported.
class NoOpCrashReportingApi : public ICrashReportingApi {
public:
    void LeaveBreadcrumb(const std::string&) override {}
    void LogHandledException(const std::string&) override {}
};

} // namespace quorvia
