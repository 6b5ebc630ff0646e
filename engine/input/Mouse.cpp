#include "engine/input/Mouse.h"

#include "engine/input/InputSystem.h"

namespace engine {

Mouse::Mouse() : InputDevice("Mouse", {"Pointer"}) {
    _position = AddControl("position", InputControlKind::Vector2);
    _delta = AddControl("delta", InputControlKind::Vector2);
    _scroll = AddControl("scroll", InputControlKind::Vector2);
    _leftButton = AddControl("leftButton", InputControlKind::Button);
    _rightButton = AddControl("rightButton", InputControlKind::Button);
    _middleButton = AddControl("middleButton", InputControlKind::Button);
    _forwardButton = AddControl("forwardButton", InputControlKind::Button);
    _backButton = AddControl("backButton", InputControlKind::Button);
    _press = AddControl("press", InputControlKind::Button);
    InputControl* left = _leftButton;
    Derive(_press, [left] { return StoredValue(left); });
}

Mouse* Mouse::current() {
    InputSystem* system = InputSystem::Instance();
    return system != nullptr ? system->FindCurrent<Mouse>() : nullptr;
}

void Mouse::OnBeginUpdate(std::vector<InputControlWrite>& writes) {
    for (InputControl* vector : {_delta, _scroll}) {
        for (InputControl* axis : vector->children()) {
            if (StoredValue(axis) != 0.0f) {
                writes.push_back({axis, 0.0f, false});
            }
        }
    }
}

} // namespace engine
