#pragma once
// Base of the input devices. A device has a layout name ("Mouse", "DualShockGamepad")
// and the layouts it derives from ("Pointer", "Gamepad"), a tree of controls and an
// enabled flag; a disabled device takes no input and binds to no action.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.h"

namespace engine {

class InputSystem;

// One state change: the control's new value, or an amount added to it (mouse deltas).
struct InputControlWrite {
    InputControl* control = nullptr;
    float value = 0.0f;
    bool accumulate = false;
};

class InputDevice {
public:
    InputDevice(std::string layout, std::vector<std::string> baseLayouts);
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    // The layout name, with a number added for the second device of a layout ("Mouse1").
    const std::string& name() const { return _name; }
    const std::string& layout() const { return _layout; }
    // True for the device's own layout and the layouts it derives from (case-insensitive).
    bool IsA(std::string_view layout) const;
    int deviceId() const { return _deviceId; }
    bool enabled() const { return _enabled; }
    bool added() const { return _system != nullptr; }
    InputSystem* system() const { return _system; }

    const std::vector<InputControl*>& controls() const { return _controlList; }
    // Every control, depth first.
    const std::vector<InputControl*>& allControls() const;
    // "leftStick/x", "primaryTouch/position"; null when there is none.
    InputControl* GetControl(std::string_view relativePath) const;

    // The number of the input update in progress (-1 before the device is added).
    long long currentUpdate() const;
    double lastUpdateTime() const { return _lastUpdateTime; }

protected:
    InputControl* AddControl(std::string name, InputControlKind kind);
    // Marks a control synthetic, its value computed from others.
    static void Derive(InputControl* control, std::function<float()> derive);
    // The raw stored value of a leaf control, for derivations.
    static float StoredValue(const InputControl* control) { return control->_value; }
    // Changes the device makes itself at the start of every input update (deltas back to 0...).
    virtual void OnBeginUpdate(std::vector<InputControlWrite>& writes) {}
    // Disabled from the start (this edition switches gamepads off).
    void StartDisabled() { _enabled = false; }

private:
    friend class InputSystem;

    void Write(const InputControlWrite& write);
    // Records which buttons went down or up since the last change.
    void StampTransitions(long long update);

    std::string _layout;
    std::vector<std::string> _baseLayouts;
    std::string _name;
    int _deviceId = 0;
    bool _enabled = true;
    InputSystem* _system = nullptr;
    double _lastUpdateTime = 0.0;
    std::vector<std::unique_ptr<InputControl>> _controls;
    std::vector<InputControl*> _controlList;
    mutable std::vector<InputControl*> _allControls;
    mutable bool _allControlsDirty = true;
};

} // namespace engine
