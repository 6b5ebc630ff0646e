#include "quorvia-sdk/crashreporting/AndroidCrashReportingApi.h"

#include "quorvia-sdk/crashreporting/CrashReporter.h"

namespace quorvia {

void AndroidCrashReportingApi::LeaveBreadcrumb(const std::string& breadcrumb) {
    if (_reporter != nullptr) {
        _reporter->LeaveBreadcrumb(breadcrumb);
    }
}

void AndroidCrashReportingApi::LogHandledException(const std::string& exception) {
    if (_reporter != nullptr) {
        _reporter->LogHandledException(exception);
    }
}

} // namespace quorvia
