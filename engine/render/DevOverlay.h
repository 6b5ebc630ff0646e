#pragma once
// The developer overlay: panels drawn with Dear ImGui over the window, after
// the frame is shown and outside the screen target, so captures never hold
// them. Nothing is set up until the first panel is added and a window exists;
// with no panels a frame costs nothing.
#include <functional>

union SDL_Event;

namespace engine {

class DevOverlay {
public:
    // One panel per key; drawn every frame in the order added.
    static void Add(const void* key, std::function<void()> draw);
    static void Remove(const void* key);
    static bool HasPanels();

    // Window input for the panels (the game's command forwards every event).
    static void HandleSdlEvent(const SDL_Event& event);
    // Draws the panels into the window; the renderer calls it before showing the frame.
    static void Render();
    // With this on the panels are drawn into the screen picture itself, so a capture holds them
    // (a screenshot of the developer tools); off, captures never do.
    static void SetShownInCaptures(bool shown);
    static bool shownInCaptures();
    // Before the window's GL context goes.
    static void Shutdown();
};

} // namespace engine
