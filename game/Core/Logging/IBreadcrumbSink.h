#pragma once
// Where crash-report breadcrumbs go: the platform's crash reporting, installed
// by the platform layer once its SDK facade exists.
#include <string>

namespace virel {

class IBreadcrumbSink {
public:
    virtual ~IBreadcrumbSink() = default;
    // False while the platform SDK is not up; the breadcrumb is then not sent.
    virtual bool IsAvailable() const = 0;
    virtual void LeaveBreadcrumb(const std::string& text) = 0;
};

} // namespace virel
