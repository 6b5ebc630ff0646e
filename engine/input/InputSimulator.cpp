/*
 * Feeds made-up input into an InputSystem through its queue. Each call finds a device or control,
 * then queues writes, a touch or text for the system's next Update. A control read right after a
 * call therefore still has its old value, which is why _lastPositions remembers where queued moves
 * will leave a pointer. Without a system the Add methods return null, and the calls that report
 * input log an error and do nothing.
 */
#include "engine/input/InputSimulator.h"

#include "engine/core/Debug.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Pen.h"

namespace engine {

// The pointer is not owned, so the input system has to outlive the simulator. Instance() creates a
// system when the current engine has none; without an engine it gives the latest one made, or
// null.
InputSimulator::InputSimulator(InputSystem* system) : _system(system != nullptr ? system : InputSystem::Instance()) {
    if (_system == nullptr) {
        Debug::LogError("InputSimulator: there is no input system to drive");
    }
}

Mouse* InputSimulator::AddMouse() { return _system != nullptr ? _system->AddDevice<Mouse>() : nullptr; }
Keyboard* InputSimulator::AddKeyboard() { return _system != nullptr ? _system->AddDevice<Keyboard>() : nullptr; }
Touchscreen* InputSimulator::AddTouchscreen() { return _system != nullptr ? _system->AddDevice<Touchscreen>() : nullptr; }
Pen* InputSimulator::AddPen() { return _system != nullptr ? _system->AddDevice<Pen>() : nullptr; }

Gamepad* InputSimulator::AddGamepad(const std::string& layout, bool enabled) {
    if (_system == nullptr) {
        return nullptr;
    }
    Gamepad* pad = _system->AddDevice<Gamepad>(layout);
    // Enabling comes after adding because EnableDevice ignores a device that is not in the system.
    if (enabled) {
        _system->EnableDevice(pad);
    }
    return pad;
}

void InputSimulator::Set(InputControl* control, float value) {
    if (_system == nullptr || control == nullptr) {
        Debug::LogError("InputSimulator: no control to set");
        return;
    }
    if (control->valueDimension() == 2) {
        // A lone number goes to x with y at 0, so Press on a 2D control asks for (1, 0).
        Set(control, glm::vec2(value, 0.0f));
        return;
    }
    _system->QueueWrites(control->device(), {{control, value, false}});
}

void InputSimulator::Set(InputControl* control, glm::vec2 value) {
    if (_system == nullptr || control == nullptr) {
        Debug::LogError("InputSimulator: no control to set");
        return;
    }
    // Both halves go into one batch, so the action maps see x and y change together. A Dpad is
    // refused even when it has x and y children.
    InputControl* x = control->GetChild("x");
    InputControl* y = control->GetChild("y");
    if (x == nullptr || y == nullptr || control->kind() == InputControlKind::Dpad) {
        Debug::LogError("InputSimulator: " + control->path() + " is not set by a 2D vector");
        return;
    }
    _system->QueueWrites(control->device(), {{x, value.x, false}, {y, value.y, false}});
}

void InputSimulator::PressKey(Key key) {
    Keyboard* keyboard = _system != nullptr ? _system->FindCurrent<Keyboard>() : nullptr;
    // A missing keyboard becomes a null control, which Set reports, so there is no separate check
    // here.
    Press(keyboard != nullptr ? keyboard->key(key) : nullptr);
}

void InputSimulator::ReleaseKey(Key key) {
    Keyboard* keyboard = _system != nullptr ? _system->FindCurrent<Keyboard>() : nullptr;
    Release(keyboard != nullptr ? keyboard->key(key) : nullptr);
}

void InputSimulator::MoveMouse(glm::vec2 position) {
    Mouse* mouse = _system != nullptr ? _system->FindCurrent<Mouse>() : nullptr;
    if (mouse == nullptr) {
        Debug::LogError("InputSimulator: no mouse to move");
        return;
    }
    // Has to be read before the next line overwrites it. From (0, 0), moves to (10, 0) and (30, 0)
    // ahead of one update queue x deltas of 10 and 20, 30 in all; measured from the control, the
    // second would be 30 and the sum 40.
    const glm::vec2 from = LastPosition(mouse, mouse->position());
    _lastPositions[mouse->deviceId()] = position;
    _system->QueueWrites(mouse, {{mouse->position()->GetChild("x"), position.x, false},
                                 {mouse->position()->GetChild("y"), position.y, false},
                                 {mouse->delta()->GetChild("x"), position.x - from.x, true},
                                 {mouse->delta()->GetChild("y"), position.y - from.y, true}});
}

void InputSimulator::Scroll(glm::vec2 amount) {
    Mouse* mouse = _system != nullptr ? _system->FindCurrent<Mouse>() : nullptr;
    if (mouse == nullptr) {
        Debug::LogError("InputSimulator: no mouse to scroll");
        return;
    }
    // Flagged true like the deltas in MoveMouse, so scrolls queued before one update add up
    // instead of the last one winning.
    _system->QueueWrites(mouse, {{mouse->scroll()->GetChild("x"), amount.x, true}, {mouse->scroll()->GetChild("y"), amount.y, true}});
}

void InputSimulator::MovePen(glm::vec2 position) {
    Pen* pen = _system != nullptr ? _system->FindCurrent<Pen>() : nullptr;
    if (pen == nullptr) {
        Debug::LogError("InputSimulator: no pen to move");
        return;
    }
    const glm::vec2 from = LastPosition(pen, pen->position());
    // Stored under the pen's own id, so pen and mouse moves do not disturb each other's deltas.
    _lastPositions[pen->deviceId()] = position;
    _system->QueueWrites(pen, {{pen->position()->GetChild("x"), position.x, false},
                               {pen->position()->GetChild("y"), position.y, false},
                               {pen->delta()->GetChild("x"), position.x - from.x, true},
                               {pen->delta()->GetChild("y"), position.y - from.y, true}});
}

// Reads the control only until the first simulated move of the device. The keys are device ids,
// which the system does not reuse, so a new mouse does not inherit the position of a removed one.
glm::vec2 InputSimulator::LastPosition(const InputDevice* device, const InputControl* position) const {
    auto it = _lastPositions.find(device->deviceId());
    return it != _lastPositions.end() ? it->second : position->ReadVector2();
}

void InputSimulator::Touch(int touchId, TouchPhase phase, glm::vec2 position) {
    Touchscreen* screen = _system != nullptr ? _system->FindCurrent<Touchscreen>() : nullptr;
    if (screen == nullptr) {
        Debug::LogError("InputSimulator: no touchscreen to touch");
        return;
    }
    // Goes out as a touch rather than as writes: the system works out the writes once earlier
    // events are applied.
    _system->QueueTouch(screen, touchId, phase, position);
}

void InputSimulator::BeginTouch(int touchId, glm::vec2 position) { Touch(touchId, TouchPhase::Began, position); }
void InputSimulator::MoveTouch(int touchId, glm::vec2 position) { Touch(touchId, TouchPhase::Moved, position); }
void InputSimulator::EndTouch(int touchId, glm::vec2 position) { Touch(touchId, TouchPhase::Ended, position); }
void InputSimulator::CancelTouch(int touchId, glm::vec2 position) { Touch(touchId, TouchPhase::Canceled, position); }

void InputSimulator::TypeText(const std::string& text) {
    Keyboard* keyboard = _system != nullptr ? _system->FindCurrent<Keyboard>() : nullptr;
    if (keyboard == nullptr) {
        Debug::LogError("InputSimulator: no keyboard to type on");
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character tells its length: bytes 61 C3 A9 go out as one piece
        // of 1 byte and one of 2. A stray continuation byte goes out alone, and a character cut
        // off at the end is sent short, since substr stops there.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        _system->QueueText(keyboard, text.substr(i, length));
        i += length;
    }
}

} // namespace engine
