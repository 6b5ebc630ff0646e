#pragma once
// Applies the video options to the engine. At settings load the engine runs
// without vertical sync at 60 frames a second; the stored vertical sync,
// anti-aliasing, resolution and windowed values take effect only when the video
// settings panel applies them through the setters.
#include <utility>
#include <vector>

namespace virel {

class VideoConfig {
public:
    // Once, before the first scene: hears the settings' load and full-screen changes.
    static void InitVideoConfig();
    static void LoadVideoConfig();
    static void OnFullScreenChanged(bool fullScreen);
    // The screen's resolutions in the engine's order, each size once whatever its refresh rates.
    static void GetSupportedResolutions(std::vector<std::pair<int, int>>& supportedResolutions);
    static std::pair<int, int> GetCurrentResolution();
    static void SetVSync(bool enabled);
    static void SetAntiAliasing(int antiAliasing);
    static void SetResolution(std::pair<int, int> resolution, bool windowed);
};

} // namespace virel
