#pragma once
// The game's own log facade. Error is what game code uses for unexpected
// states. Warn is compiled in only with the DISABLE switch defined; Log never
// writes anything. Breadcrumbs go to the platform's crash reporting when a sink
// is installed and available.
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "game/Core/Logging/IBreadcrumbSink.h"

namespace virel {

class VirelLog {
public:
    static constexpr const char* kBreadcrumbUnavailable = "Cannot send breadcrumb until Quorvia is IsInitialized";

    static void Error(std::string_view log) { engine::Debug::LogError(log); }

    static void Warn([[maybe_unused]] std::string_view log) {
#if defined(DISABLE)
        engine::Debug::LogWarning(log);
#endif
    }

    static void Log([[maybe_unused]] std::string_view log) {}

    static void LogBreadcrumb(const std::string& log);

    // The platform layer installs its crash reporting here; null removes it.
    static void SetBreadcrumbSink(IBreadcrumbSink* sink);
    static IBreadcrumbSink* breadcrumbSink();
};

} // namespace virel
