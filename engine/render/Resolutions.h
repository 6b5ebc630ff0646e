#pragma once
// The display modes the screen offers and the switch to one of them. With a
// window they come from the display the window is on, in the display's order;
// headless, from a list a test may set (the headless size alone by default).
#include <vector>

namespace engine {

class Resolutions {
public:
    struct Mode {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
    };

    static std::vector<Mode> Supported();
    // Resizes the window (or the headless screen) and enters or leaves full screen.
    static void Set(int width, int height, bool fullScreen);
    static bool FullScreen();
    static void SetHeadlessModes(std::vector<Mode> modes);
    static void ResetForTests();
};

} // namespace engine
