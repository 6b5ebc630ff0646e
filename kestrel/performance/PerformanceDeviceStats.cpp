#include "kestrel/performance/PerformanceDeviceStats.h"

#include <cfenv>
#include <cmath>
#include <ctime>

#include <SDL2/SDL.h>

#include "engine/io/Application.h"
#include "engine/ui/Screen.h"
#include "kestrel/core/VersionInfo.h"

namespace kestrel {

namespace {

constexpr int kUnknownRate = 60;

double DisplayRefreshRate() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 0.0;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) {
        return 0.0;
    }
    return static_cast<double>(mode.refresh_rate);
}

std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

} // namespace

PerformanceDeviceStats::PerformanceDeviceStats() {
    deviceModel = engine::Application::deviceModel();
    date = LocalDateTime();
    const VersionInfo* version = VersionInfo::Current();
    gameVersion = version != nullptr ? version->version : engine::Application::version();
    screenHeight = engine::Screen::height();
    screenWidth = engine::Screen::width();
    targetFrameRate = GetTargetFrameRate();
}

int PerformanceDeviceStats::GetTargetFrameRate() {
    return TargetFrameRateFor(engine::Application::targetFrameRate(), DisplayRefreshRate());
}

int PerformanceDeviceStats::TargetFrameRateFor(int applicationTarget, double refreshRate) {
    if (applicationTarget > 0) {
        return applicationTarget;
    }
    if (!(refreshRate > 0.0)) {
        return kUnknownRate;
    }
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(refreshRate));
}

} // namespace kestrel
