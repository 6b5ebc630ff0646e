/*
 * Keeps the one breadcrumb sink, which it does not own, and logs a fixed notice when that sink is
 * absent or unavailable.
 */
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {
IBreadcrumbSink* g_sink = nullptr;
}

void VirelLog::SetBreadcrumbSink(IBreadcrumbSink* sink) { g_sink = sink; }

IBreadcrumbSink* VirelLog::breadcrumbSink() { return g_sink; }

void VirelLog::LogBreadcrumb(const std::string& log) {
    if (g_sink != nullptr && g_sink->IsAvailable()) {
        g_sink->LeaveBreadcrumb(log);
        return;
    }
    engine::Debug::Log(kBreadcrumbUnavailable);
}

} // namespace virel
