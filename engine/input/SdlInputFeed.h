#pragma once
// Turns window events into device changes: keyboard (keys by scancode, the
// typed characters of the current layout, text), mouse (position with the
// origin at the bottom left, movement, buttons, wheel) and touch (fingers become
// touches with ids from 1). Mouse events made up from touches are left out, and
// game controllers are not opened: this edition has no gamepad play.
#include <cstdint>
#include <map>

#include <glm/vec2.hpp>

#include "engine/input/Key.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class InputSystem;
class Keyboard;
class Mouse;
class Touchscreen;

class SdlInputFeed {
public:
    explicit SdlInputFeed(InputSystem& system);

    // Adds the keyboard and mouse (and a touchscreen when the machine has one) and
    // reads the keyboard layout; the app calls it once its window is open.
    void AttachWindow(SDL_Window* window);
    void Handle(const SDL_Event& event);

    // The window size used to flip y when an event's window cannot be asked.
    void SetScreenSize(glm::vec2 size) { _screenSize = size; }
    glm::vec2 screenSize() const { return _screenSize; }

    // What each key types, read from the window system's current layout.
    void RefreshKeyboardLayout();

    static Key KeyFromScancode(int scancode);

private:
    Keyboard* EnsureKeyboard();
    Mouse* EnsureMouse();
    Touchscreen* EnsureTouchscreen();
    glm::vec2 WindowSize(std::uint32_t windowId);
    glm::vec2 MousePosition(std::uint32_t windowId, int x, int y);

    InputSystem& _system;
    glm::vec2 _screenSize{0.0f};
    std::map<std::int64_t, int> _fingerTouchIds;
    int _nextTouchId = 1;
};

} // namespace engine
