#pragma once
// Hands breadcrumbs and handled exceptions to the platform implementation's crash reporter.
#include "quorvia-sdk/crashreporting/ICrashReportingApi.h"

namespace quorvia {

class CrashReporter;

class AndroidCrashReportingApi : public ICrashReportingApi {
public:
    explicit AndroidCrashReportingApi(CrashReporter* reporter) : _reporter(reporter) {}
    void LeaveBreadcrumb(const std::string& breadcrumb) override;
    void LogHandledException(const std::string& exception) override;

private:
    CrashReporter* _reporter;
};

} // namespace quorvia
