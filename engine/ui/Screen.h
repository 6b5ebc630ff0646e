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
};

} // namespace engine
