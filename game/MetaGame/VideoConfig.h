#pragma once
// Applies the video options to the window and renderer and stores each in its
// device setting. The stored values take effect when the video page applies
// them (and, at start-up, through ApplyStoredSettings).
#include <utility>
#include <vector>

namespace virel {

class VideoConfig {
public:
    // Hears the full-screen notice once per process.
    static void InitVideoConfig();
    // The distinct width x height pairs the screen offers, in the platform's order.
    static void GetSupportedResolutions(std::vector<std::pair<int, int>>& supportedResolutions);
    static std::pair<int, int> GetCurrentResolution();
    static void SetVSync(bool enabled);
    static void SetAntiAliasing(int antiAliasing);
    static void SetResolution(std::pair<int, int> resolution, bool windowed);
    static void OnFullScreenChanged(bool fullScreen);
    // The resolution, window mode, vertical sync and anti-aliasing the player applied to the window.
    static void ApplyStoredSettings();
};

} // namespace virel
