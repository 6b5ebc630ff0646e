#include "engine/input/Pen.h"

#include "engine/input/InputSystem.h"

namespace engine {

Pen::Pen() : InputDevice("Pen", {"Pointer"}) {
    _position = AddControl("position", InputControlKind::Vector2);
    _delta = AddControl("delta", InputControlKind::Vector2);
    _tip = AddControl("tip", InputControlKind::Button);
    _eraser = AddControl("eraser", InputControlKind::Button);
    _firstBarrel = AddControl("firstBarrelButton", InputControlKind::Button);
    _secondBarrel = AddControl("secondBarrelButton", InputControlKind::Button);
    _pressure = AddControl("pressure", InputControlKind::Axis);
    _inRange = AddControl("inRange", InputControlKind::Button);
    _press = AddControl("press", InputControlKind::Button);
    InputControl* tip = _tip;
    Derive(_press, [tip] { return StoredValue(tip); });
}

Pen* Pen::current() {
    InputSystem* system = InputSystem::Instance();
    return system != nullptr ? system->FindCurrent<Pen>() : nullptr;
}

void Pen::OnBeginUpdate(std::vector<InputControlWrite>& writes) {
    for (InputControl* axis : _delta->children()) {
        if (StoredValue(axis) != 0.0f) {
            writes.push_back({axis, 0.0f, false});
        }
    }
}

} // namespace engine
