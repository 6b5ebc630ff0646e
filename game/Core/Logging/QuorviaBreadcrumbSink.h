#pragma once
// The game log's breadcrumbs into the platform's crash reporting, once the
// platform SDK has chosen its implementation. Installed before the first scene.
#include "game/Core/Logging/IBreadcrumbSink.h"

namespace virel {

class QuorviaBreadcrumbSink : public IBreadcrumbSink {
public:
    bool IsAvailable() const override;
    void LeaveBreadcrumb(const std::string& text) override;

    // Makes the process's sink the log's.
    static void Install();
};

} // namespace virel
