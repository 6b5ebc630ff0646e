#pragma once
// One control of an input device (a button, an axis, a 2D vector, a touch...).
// Controls form a tree under their device; leaves hold state, the rest read
// their children. Synthetic controls derive their value from other controls
// (a mouse's "press", a keyboard's "anyKey") and are marked as such.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class InputDevice;

enum class InputControlKind {
    Button,   // 0..1, pressed at or above its press point
    Axis,     // a float
    Integer,  // an integer kept as a float (touch ids, phases)
    Vector2,  // children "x" and "y"
    Stick,    // a Vector2 with synthetic "up", "down", "left", "right" buttons
    Dpad,     // buttons "up", "down", "left", "right" with synthetic "x" and "y"
    Touch,    // one touch: "touchId", "phase", "press", "position", "startPosition", "delta"
};

// Actuation at which buttons count as pressed.
inline constexpr float kDefaultButtonPressPoint = 0.5f;

class InputControl {
public:
    InputControl(InputDevice* device, InputControl* parent, std::string name, InputControlKind kind);
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    const std::string& name() const { return _name; }
    // What the control is labelled or, for keys, the character it types; defaults to the name.
    const std::string& displayName() const { return _displayName.empty() ? _name : _displayName; }
    void SetDisplayName(std::string value) { _displayName = std::move(value); }
    // "/Mouse/leftButton"
    std::string path() const;
    InputDevice* device() const { return _device; }
    InputControl* parent() const { return _parent; }
    InputControlKind kind() const { return _kind; }
    const std::vector<InputControl*>& children() const { return _childList; }
    // A direct child by name (case-insensitive), or null.
    InputControl* GetChild(std::string_view name) const;
    // A descendant by relative path ("primaryTouch/position"), or null.
    InputControl* GetDescendant(std::string_view relativePath) const;

    bool synthetic() const { return _synthetic; }
    bool isButton() const { return _kind == InputControlKind::Button; }
    // 2 for vector controls (a touch reads as its position), else 1.
    int valueDimension() const;

    // A vector control reads as its length.
    float ReadFloat() const;
    // A one-dimensional control reads as (v, 0), a touch as its position.
    glm::vec2 ReadVector2() const;
    // How far the control is moved from rest: |value| or the vector's length; a touch's press.
    float EvaluateMagnitude() const;

    // Buttons.
    float pressPoint() const { return _pressPoint; }
    void SetPressPoint(float value) { _pressPoint = value; }
    bool isPressed() const;
    bool wasPressedThisFrame() const;
    bool wasReleasedThisFrame() const;

private:
    friend class InputDevice;

    InputControl* AddChild(std::string name, InputControlKind kind);
    void BuildChildren();
    float Derived() const { return _derive ? _derive() : _value; }

    InputDevice* _device;
    InputControl* _parent;
    std::string _name;
    std::string _displayName;
    InputControlKind _kind;
    bool _synthetic = false;
    float _value = 0.0f;
    float _pressPoint = kDefaultButtonPressPoint;
    std::function<float()> _derive;
    std::vector<std::unique_ptr<InputControl>> _children;
    std::vector<InputControl*> _childList;
    // Press transitions, stamped with the input update they happened in.
    bool _pressedAfterLastChange = false;
    long long _pressedUpdate = -1;
    long long _releasedUpdate = -1;
};

} // namespace engine
