#pragma once
// A gamepad. The layout says the family: "Gamepad" (any), "XInputController",
// "DualShockGamepad" (which adds "touchpadButton"), "NPad" (handheld and
// detachable controllers) and "SwitchProControllerHID"; every family derives
// from "Gamepad". Face buttons are named by compass position.
//
// This edition has no gamepad play: a gamepad starts disabled, takes no input
// and binds to no action until InputSystem::EnableDevice switches it on, and
// the window layer does not open controllers at all.
#include <string>

#include "engine/input/InputDevice.h"

namespace engine {

class Gamepad : public InputDevice {
public:
    explicit Gamepad(std::string layout = "Gamepad");

    // The enabled gamepad most recently added to the current input system, or null.
    static Gamepad* current();

    InputControl* buttonSouth() const { return _south; }
    InputControl* buttonEast() const { return _east; }
    InputControl* buttonWest() const { return _west; }
    InputControl* buttonNorth() const { return _north; }
    InputControl* leftStick() const { return _leftStick; }
    InputControl* rightStick() const { return _rightStick; }
    InputControl* dpad() const { return _dpad; }
    InputControl* leftShoulder() const { return _leftShoulder; }
    InputControl* rightShoulder() const { return _rightShoulder; }
    InputControl* leftTrigger() const { return _leftTrigger; }
    InputControl* rightTrigger() const { return _rightTrigger; }
    InputControl* startButton() const { return _start; }
    InputControl* selectButton() const { return _select; }
    InputControl* leftStickButton() const { return _leftStickPress; }
    InputControl* rightStickButton() const { return _rightStickPress; }
    // DualShock pads only; null on the others.
    InputControl* touchpadButton() const { return _touchpad; }

private:
    InputControl* _south;
    InputControl* _east;
    InputControl* _west;
    InputControl* _north;
    InputControl* _leftStick;
    InputControl* _rightStick;
    InputControl* _dpad;
    InputControl* _leftShoulder;
    InputControl* _rightShoulder;
    InputControl* _leftTrigger;
    InputControl* _rightTrigger;
    InputControl* _start;
    InputControl* _select;
    InputControl* _leftStickPress;
    InputControl* _rightStickPress;
    InputControl* _touchpad = nullptr;
};

} // namespace engine
