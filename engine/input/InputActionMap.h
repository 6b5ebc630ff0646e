#pragma once
// A named set of actions and their bindings, enabled and disabled as a whole.
// Enabling binds the actions to the current input system's devices (again
// whenever devices come and go); disabling cancels every action in progress.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputBinding.h"

namespace engine {

class InputActionAsset;
class InputDevice;
class InputSystem;

class InputActionMap {
public:
    explicit InputActionMap(std::string name, std::string id = {});
    ~InputActionMap();
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return _name; }
    const std::string& id() const { return _id; }
    InputActionAsset* asset() const { return _asset; }

    // A new action. Unknown or unreadable entries of its processors and interactions
    // are logged and left out; null (logged) when the name is taken.
    InputAction* AddAction(std::string name, InputActionType type, std::string id = {}, std::string expectedControlType = {},
                           std::string processors = {}, std::string interactions = {}, bool initialStateCheck = false);
    // A binding of an action of this map; composite parts follow their composite.
    // A binding that cannot be built (unknown action, processor, interaction or composite,
    // unreadable parameters or path) is logged and dropped: the result is false.
    bool AddBinding(InputBinding binding);
    bool AddBinding(std::string_view action, std::string path, std::string processors = {}, std::string interactions = {});

    std::vector<InputAction*> actions() const;
    const std::vector<InputBinding>& bindings() const { return _bindings; }
    // By name (case-insensitive) or id; with throwIfNotFound a miss is logged as an error.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

    void Enable();
    void Disable();
    bool enabled() const { return _enabled; }

private:
    friend class InputAction;
    friend class InputActionAsset;
    friend class InputSystem;

    std::string Describe() const;
    void LogDropped(const InputBinding& binding, const std::string& reason) const;
    bool BuildProcessors(const std::vector<InputNamedItem>& items, std::vector<std::unique_ptr<InputProcessor>>& out,
                         std::string* error) const;
    bool BuildInteractions(const std::vector<InputNamedItem>& items, std::vector<InputAction::Interaction>& out, std::string* error) const;
    bool BindingProcessors(const InputBinding& binding, const InputAction& action, bool withAction,
                           std::vector<std::unique_ptr<InputProcessor>>& out);
    bool BindingInteractions(const InputBinding& binding, const InputAction& action, std::vector<InputAction::Interaction>& out);

    // Input system side.
    void ResolveBindings();
    void ProcessDeviceChange(const InputDevice& device);
    void ProcessTimeouts(double now);
    void DetachFromSystem();

    std::string _name;
    std::string _id;
    InputActionAsset* _asset = nullptr;
    std::vector<std::unique_ptr<InputAction>> _actions;
    std::vector<InputBinding> _bindings;
    // The composite that parts added next belong to (-1 none, -2 a dropped one).
    InputAction* _compositeAction = nullptr;
    int _compositeRuntime = -1;
    bool _compositeDropped = false;
    bool _enabled = false;
    InputSystem* _system = nullptr;
};

} // namespace engine
