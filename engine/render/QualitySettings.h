#pragma once
// The engine's quality settings that the game's video options change: the
// vertical-sync count (swap interval of the window's context) and the
// anti-aliasing sample count the render system is asked for.
namespace engine {

class QualitySettings {
public:
    // 1 when a window opens, as the window's context starts synchronised.
    static int vSyncCount();
    // 0 or more; applied to the open window's context at once.
    static void SetVSyncCount(int count);
    // Samples per pixel of the screen's picture, 4 until changed; 0 or 1 draws it unsmoothed.
    // Applied from the next frame drawn.
    static int antiAliasing();
    static void SetAntiAliasing(int samples);
    static void ResetForTests();
};

} // namespace engine
