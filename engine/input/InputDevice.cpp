/*
 * Owns a device's top-level controls, finds them by name or path, and applies state changes to
 * them. Values go in through Write, which does not look at presses; StampTransitions then compares
 * each button with its last known state, so it has to run after the writes it should notice. Both
 * the stamping and outside callers use one flattened list of the tree, rebuilt only when marked
 * dirty.
 */
#include "engine/input/InputDevice.h"

#include "engine/input/InputControlPath.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

void Collect(InputControl* control, std::vector<InputControl*>& out) {
    out.push_back(control);
    for (InputControl* child : control->children()) {
        Collect(child, out);
    }
}

} // namespace

// _name copies the member _layout, not the parameter, which has been moved from by then; this
// relies on _layout being declared before _name.
InputDevice::InputDevice(std::string layout, std::vector<std::string> baseLayouts)
    : _layout(std::move(layout)), _baseLayouts(std::move(baseLayouts)), _name(_layout) {}

InputDevice::~InputDevice() = default;

bool InputDevice::IsA(std::string_view layout) const {
    if (InputControlPath::NamesEqual(_layout, layout)) {
        return true;
    }
    // The list is flat and not followed further, so it must hold indirect bases too.
    for (const std::string& base : _baseLayouts) {
        if (InputControlPath::NamesEqual(base, layout)) {
            return true;
        }
    }
    return false;
}

const std::vector<InputControl*>& InputDevice::allControls() const {
    if (_allControlsDirty) {
        _allControls.clear();
        for (InputControl* control : _controlList) {
            Collect(control, _allControls);
        }
        _allControlsDirty = false;
    }
    return _allControls;
}

InputControl* InputDevice::GetControl(std::string_view relativePath) const {
    const std::size_t slash = relativePath.find('/');
    const std::string_view head = relativePath.substr(0, slash);
    for (InputControl* control : _controlList) {
        if (InputControlPath::NamesEqual(control->name(), head)) {
            // "leftStick/x" finds "leftStick" here and passes "x" on to it. Only the first control
            // with a matching name is tried.
            return slash == std::string_view::npos ? control : control->GetDescendant(relativePath.substr(slash + 1));
        }
    }
    return nullptr;
}

long long InputDevice::currentUpdate() const { return _system != nullptr ? _system->updateCount() : -1; }

InputControl* InputDevice::AddControl(std::string name, InputControlKind kind) {
    _controls.push_back(std::make_unique<InputControl>(this, nullptr, std::move(name), kind));
    // The control lives on the heap, so this pointer stays good when _controls grows.
    _controlList.push_back(_controls.back().get());
    _allControlsDirty = true;
    return _controlList.back();
}

void InputDevice::Derive(InputControl* control, std::function<float()> derive) {
    control->_synthetic = true;
    control->_derive = std::move(derive);
}

void InputDevice::Write(const InputControlWrite& write) {
    InputControl* control = write.control;
    // A derived control computes its value, so a stored one would go unread.
    if (control == nullptr || control->_derive) {
        return;
    }
    control->_value = write.accumulate ? control->_value + write.value : write.value;
}

void InputDevice::StampTransitions(long long update) {
    for (InputControl* control : allControls()) {
        if (!control->isButton()) {
            continue;
        }
        const bool pressed = control->isPressed();
        // Only a change is stamped: down in update 7 and up in 9 leaves 7 and 9. A press and
        // release between two calls leaves no trace.
        if (pressed != control->_pressedAfterLastChange) {
            control->_pressedAfterLastChange = pressed;
            (pressed ? control->_pressedUpdate : control->_releasedUpdate) = update;
        }
    }
}

} // namespace engine
