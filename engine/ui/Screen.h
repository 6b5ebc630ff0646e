#pragma once
// The screen as the interface sees it: its size in pixels (the window's
// drawable, or the headless size) and its safe area, the part no notch or
// rounded corner covers. Desktop windows have no such cut-outs, so the safe
// area is the whole screen unless a device profile (or a test) sets one.
#include <optional>

#include "engine/ui/Rect.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    // Pixels, origin bottom left.
    static Rect safeArea();
    // nullopt: the whole screen again.
    static void SetSafeArea(std::optional<Rect> area);

    // The device's screen-sleep time-out in seconds, or one of the two settings below. With a
    // window, NeverSleep holds the desktop's screen saver off.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

} // namespace engine
