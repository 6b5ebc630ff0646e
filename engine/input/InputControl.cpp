/*
 * Builds the tree of controls under a device and reads values, magnitudes and presses from it.
 * Constructing a control also constructs its children, whose kinds decide what they add in turn.
 * Some children hold no input of their own but compute their value from siblings, such as a
 * stick's directions from its axes. Reads of a compound control go down to its named children, so
 * those names and the reading code must stay in step.
 */
#include "engine/input/InputControl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/InputControlPath.h"
#include "engine/input/InputDevice.h"

namespace engine {

InputControl::InputControl(InputDevice* device, InputControl* parent, std::string name, InputControlKind kind)
    : _device(device), _parent(parent), _name(std::move(name)), _kind(kind) {
    BuildChildren();
}

// Recursion runs through AddChild, whose new control builds its own children: a touch adds a
// position, which adds x and y. It ends at buttons, axes and integers, which add none.
void InputControl::BuildChildren() {
    switch (_kind) {
    case InputControlKind::Vector2:
        AddChild("x", InputControlKind::Axis);
        AddChild("y", InputControlKind::Axis);
        break;
    case InputControlKind::Stick: {
        InputControl* x = AddChild("x", InputControlKind::Axis);
        InputControl* y = AddChild("y", InputControlKind::Axis);
        struct Half {
            const char* name;
            InputControl* axis;
            float sign;
        };
        for (const Half& half : {Half{"up", y, 1.0f}, Half{"down", y, -1.0f}, Half{"left", x, -1.0f}, Half{"right", x, 1.0f}}) {
            InputControl* button = AddChild(half.name, InputControlKind::Button);
            button->_synthetic = true;
            // The lambda outlives this loop, so it captures copies of the axis pointer and sign,
            // not a reference to the loop's entry.
            InputControl* axis = half.axis;
            const float sign = half.sign;
            // Each direction keeps only its own side of the axis: y at -0.6 gives down 0.6 and up
            // 0.
            button->_derive = [axis, sign] { return std::clamp(axis->_value * sign, 0.0f, 1.0f); };
        }
        break;
    }
    case InputControlKind::Dpad: {
        InputControl* up = AddChild("up", InputControlKind::Button);
        InputControl* down = AddChild("down", InputControlKind::Button);
        InputControl* left = AddChild("left", InputControlKind::Button);
        InputControl* right = AddChild("right", InputControlKind::Button);
        InputControl* x = AddChild("x", InputControlKind::Axis);
        InputControl* y = AddChild("y", InputControlKind::Axis);
        x->_synthetic = true;
        y->_synthetic = true;
        // Opposite directions held together cancel: 1 - 1 leaves the axis at 0.
        x->_derive = [left, right] { return right->_value - left->_value; };
        y->_derive = [up, down] { return up->_value - down->_value; };
        break;
    }
    case InputControlKind::Touch:
        AddChild("touchId", InputControlKind::Integer);
        AddChild("phase", InputControlKind::Integer);
        AddChild("press", InputControlKind::Button);
        AddChild("position", InputControlKind::Vector2);
        AddChild("startPosition", InputControlKind::Vector2);
        AddChild("delta", InputControlKind::Vector2);
        break;
    default:
        break;
    }
}

// The parent owns the child, and the returned pointer stays valid as more are added, since growing
// the vector moves the owning pointers but not the controls. The derive functions rely on this.
InputControl* InputControl::AddChild(std::string name, InputControlKind kind) {
    _children.push_back(std::make_unique<InputControl>(_device, this, std::move(name), kind));
    _childList.push_back(_children.back().get());
    return _childList.back();
}

// Built from the root down: only a control without a parent adds the device name, giving paths
// like "/device/stick/up".
std::string InputControl::path() const {
    std::string result = _parent != nullptr ? _parent->path() : "/" + (_device != nullptr ? _device->name() : std::string());
    return result + "/" + _name;
}

InputControl* InputControl::GetChild(std::string_view name) const {
    for (InputControl* child : _childList) {
        if (InputControlPath::NamesEqual(child->_name, name)) {
            return child;
        }
    }
    return nullptr;
}

// Walks one name per step, so "position/x" goes through two children. An empty path yields this
// control, and a name that is not found ends the walk with null.
InputControl* InputControl::GetDescendant(std::string_view relativePath) const {
    const InputControl* current = this;
    while (!relativePath.empty() && current != nullptr) {
        const std::size_t slash = relativePath.find('/');
        const std::string_view head = relativePath.substr(0, slash);
        current = current->GetChild(head);
        relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
    }
    return const_cast<InputControl*>(current);
}

int InputControl::valueDimension() const {
    switch (_kind) {
    case InputControlKind::Vector2:
    case InputControlKind::Stick:
    case InputControlKind::Dpad:
    case InputControlKind::Touch:
        return 2;
    default:
        return 1;
    }
}

// For a touch this is the length of its position, not its press value; EvaluateMagnitude is the
// one that tells how far it is actuated.
float InputControl::ReadFloat() const {
    if (valueDimension() == 2) {
        return glm::length(ReadVector2());
    }
    return Derived();
}

glm::vec2 InputControl::ReadVector2() const {
    switch (_kind) {
    case InputControlKind::Vector2:
    case InputControlKind::Stick:
    case InputControlKind::Dpad:
        // The children are dereferenced unchecked because BuildChildren gives each of these kinds
        // an x and a y.
        return {GetChild("x")->Derived(), GetChild("y")->Derived()};
    case InputControlKind::Touch:
        return GetChild("position")->ReadVector2();
    default:
        return {Derived(), 0.0f};
    }
}

float InputControl::EvaluateMagnitude() const {
    switch (_kind) {
    case InputControlKind::Vector2:
    case InputControlKind::Stick:
    case InputControlKind::Dpad:
        return glm::length(ReadVector2());
    case InputControlKind::Touch:
        return GetChild("press")->Derived();
    default:
        // The sign is dropped so that an axis at -0.8 counts as actuated just as much as one at
        // 0.8.
        return std::fabs(Derived());
    }
}

bool InputControl::isPressed() const {
    if (_kind == InputControlKind::Touch) {
        // A touch defers to its press button, so that child's press point decides and not the
        // touch's own.
        return GetChild("press")->isPressed();
    }
    return EvaluateMagnitude() >= _pressPoint;
}

bool InputControl::wasPressedThisFrame() const {
    if (_kind == InputControlKind::Touch) {
        return GetChild("press")->wasPressedThisFrame();
    }
    // A frame here is one device update: the press counts only while the recorded update number
    // equals the device's current one. A negative number never matches, nor does a control without
    // a device.
    return _device != nullptr && _pressedUpdate >= 0 && _pressedUpdate == _device->currentUpdate();
}

bool InputControl::wasReleasedThisFrame() const {
    if (_kind == InputControlKind::Touch) {
        return GetChild("press")->wasReleasedThisFrame();
    }
    return _device != nullptr && _releasedUpdate >= 0 && _releasedUpdate == _device->currentUpdate();
}

} // namespace engine
