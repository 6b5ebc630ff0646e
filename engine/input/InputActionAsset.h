#pragma once
// A set of action maps loaded from a JSON description:
//   {"name": "...", "maps": [{"name", "id", "actions": [{"name", "type": "Button"|"Value"|"PassThrough",
//     "id", "expectedControlType", "processors", "interactions", "initialStateCheck"}],
//     "bindings": [{"name", "id", "path", "interactions", "processors", "groups", "action",
//     "isComposite", "isPartOfComposite"}]}], "controlSchemes": [{"name", "bindingGroup",
//     "devices": [{"devicePath", "isOptional"}]}]}
// Entries that cannot be used are logged and left out; the rest loads.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"
#include "engine/io/Json.h"

namespace engine {

class InputDevice;

struct InputControlScheme {
    struct DeviceRequirement {
        std::string devicePath;
        bool isOptional = false;
    };
    std::string name;
    std::string bindingGroup;
    std::vector<DeviceRequirement> devices;
};

class InputActionAsset {
public:
    explicit InputActionAsset(std::string name = {});
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    // Null, with the reason logged, when the text is not a description at all.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view text);
    static std::unique_ptr<InputActionAsset> FromJsonValue(const Json& description);

    const std::string& name() const { return _name; }

    InputActionMap* AddActionMap(std::string name, std::string id = {});
    std::vector<InputActionMap*> actionMaps() const;
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // "Map/Action", or an action name or id searched in every map.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // Every action of every map, in order.
    std::vector<InputAction*> actions() const;
    std::vector<const InputBinding*> bindings() const;
    // The first binding the mask matches: its index among its action's bindings, and the action; -1 and null when none.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;
    bool Contains(const InputAction* action) const;

    void Enable();
    void Disable();
    // True while any of its maps is enabled.
    bool enabled() const;

    const std::vector<InputControlScheme>& controlSchemes() const { return _controlSchemes; }
    // Only bindings the mask matches bind to controls; none means all.
    const std::optional<InputBinding>& bindingMask() const { return _bindingMask; }
    void SetBindingMask(std::optional<InputBinding> mask);
    // Only these devices' controls are bound; none means every device.
    const std::optional<std::vector<InputDevice*>>& devices() const { return _devices; }
    void SetDevices(std::optional<std::vector<InputDevice*>> devices);

private:
    void Rebind();

    std::string _name;
    std::vector<std::unique_ptr<InputActionMap>> _maps;
    std::vector<InputControlScheme> _controlSchemes;
    std::optional<InputBinding> _bindingMask;
    std::optional<std::vector<InputDevice*>> _devices;
};

} // namespace engine
