#pragma once
// Multi-touch tracking: while enabled, the touches of every touchscreen can be
// read at once as a list. Switched on and off by the code that reads them.
#include <vector>

#include "engine/input/Touchscreen.h"

namespace engine {

class EnhancedTouchSupport {
public:
    static bool enabled();
    static void Enable();
    static void Disable();

    // The touches in progress, or ended in this frame, of every touchscreen. Reading
    // them while tracking is off is an error (logged) and gives none.
    static std::vector<TouchState> activeTouches();
};

} // namespace engine
