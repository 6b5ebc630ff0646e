#include "engine/input/Gamepad.h"

#include "engine/input/InputControlPath.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

std::vector<std::string> BasesOf(const std::string& layout) {
    if (InputControlPath::NamesEqual(layout, "Gamepad")) {
        return {};
    }
    return {"Gamepad"};
}

} // namespace

Gamepad::Gamepad(std::string layout) : InputDevice(layout, BasesOf(layout)) {
    _south = AddControl("buttonSouth", InputControlKind::Button);
    _east = AddControl("buttonEast", InputControlKind::Button);
    _west = AddControl("buttonWest", InputControlKind::Button);
    _north = AddControl("buttonNorth", InputControlKind::Button);
    _leftStick = AddControl("leftStick", InputControlKind::Stick);
    _rightStick = AddControl("rightStick", InputControlKind::Stick);
    _dpad = AddControl("dpad", InputControlKind::Dpad);
    _leftShoulder = AddControl("leftShoulder", InputControlKind::Button);
    _rightShoulder = AddControl("rightShoulder", InputControlKind::Button);
    _leftTrigger = AddControl("leftTrigger", InputControlKind::Button);
    _rightTrigger = AddControl("rightTrigger", InputControlKind::Button);
    _start = AddControl("start", InputControlKind::Button);
    _select = AddControl("select", InputControlKind::Button);
    _leftStickPress = AddControl("leftStickPress", InputControlKind::Button);
    _rightStickPress = AddControl("rightStickPress", InputControlKind::Button);
    if (InputControlPath::NamesEqual(layout, "DualShockGamepad")) {
        _touchpad = AddControl("touchpadButton", InputControlKind::Button);
    }
    StartDisabled();
}

Gamepad* Gamepad::current() {
    InputSystem* system = InputSystem::Instance();
    return system != nullptr ? system->FindCurrent<Gamepad>(true) : nullptr;
}

} // namespace engine
