#pragma once
// The simulated device layer: adds devices and reports their changes the way a
// window would, for tests and tools. Changes apply at the next input update (the
// start of the next engine frame), in the order reported:
//   engine::InputSimulator sim;
//   auto* keyboard = sim.AddKeyboard();
//   sim.Press(keyboard->key(engine::Key::Escape));
//   engine.Frame(dt);   // Escape is down, pressed this frame
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input/Key.h"
#include "engine/input/Touchscreen.h"

namespace engine {

class Gamepad;
class InputControl;
class InputDevice;
class InputSystem;
class Keyboard;
class Mouse;
class Pen;

class InputSimulator {
public:
    // Drives the given input system, or the current engine's.
    explicit InputSimulator(InputSystem* system = nullptr);

    InputSystem* system() const { return _system; }

    Mouse* AddMouse();
    Keyboard* AddKeyboard();
    Touchscreen* AddTouchscreen();
    Pen* AddPen();
    // A gamepad of a family ("Gamepad", "XInputController", "DualShockGamepad", "NPad",
    // "SwitchProControllerHID"); it starts disabled, like every gamepad in this edition.
    Gamepad* AddGamepad(const std::string& layout = "Gamepad", bool enabled = false);

    // A button, axis or integer control to a value; a 2D control to a vector.
    void Set(InputControl* control, float value);
    void Set(InputControl* control, glm::vec2 value);
    void Press(InputControl* button) { Set(button, 1.0f); }
    void Release(InputControl* button) { Set(button, 0.0f); }
    void PressKey(Key key);
    void ReleaseKey(Key key);

    // The mouse to a position, adding the movement since the last reported position to its delta.
    void MoveMouse(glm::vec2 position);
    void Scroll(glm::vec2 amount);
    void MovePen(glm::vec2 position);

    // Touches on the current touchscreen; ids start at 1.
    void BeginTouch(int touchId, glm::vec2 position);
    void MoveTouch(int touchId, glm::vec2 position);
    void EndTouch(int touchId, glm::vec2 position);
    void CancelTouch(int touchId, glm::vec2 position);

    void TypeText(const std::string& text);

private:
    void Touch(int touchId, TouchPhase phase, glm::vec2 position);
    // Where the last reported move left a pointer, so moves queued in one frame add up.
    glm::vec2 LastPosition(const InputDevice* device, const InputControl* position) const;

    InputSystem* _system;
    std::map<int, glm::vec2> _lastPositions;
};

} // namespace engine
