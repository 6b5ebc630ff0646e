/*
 * Holds the actions and bindings of one map, turns the text of each binding into runtime objects
 * owned by its action, and passes device changes and timeouts on to the actions while the map is
 * enabled. Adding checks and builds the processors, interactions and composites; ResolveBindings
 * then ties bindings to controls, on Enable and after each successful addition to an enabled map.
 * Bindings must arrive in order, since a composite part joins the composite added before it. The
 * loops that run the actions test the enabled flag at each step, because an action may cause the
 * map to be disabled midway.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputBindingComposite.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/InputProcessor.h"
#include "engine/input/InputRegistry.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

// Sets every parameter of an item on a processor, interaction or composite; the message names the first failure.
template <typename T>
bool ApplyParameters(T& target, const InputNamedItem& item, const char* kind, std::string* error) {
    // Stops at the first parameter refused and leaves the earlier ones set, so the target is half
    // configured after a failure; the callers here throw it away.
    for (const InputParameter& parameter : item.parameters) {
        if (!target.SetParameter(parameter.name, parameter.value)) {
            if (error != nullptr) {
                *error = std::string(kind) + " " + Quoted(item.name) + " has no parameter " + Quoted(parameter.name) +
                         " that takes " + Quoted(parameter.value);
            }
            return false;
        }
    }
    return true;
}

} // namespace

InputActionMap::InputActionMap(std::string name, std::string id) : _name(std::move(name)), _id(std::move(id)) {}

// The actions are shut down with notification off, as their owner is going away. Unregistering
// then keeps the input system from holding a pointer to a dead map.
InputActionMap::~InputActionMap() {
    for (auto& action : _actions) {
        action->OnMapDisabled(false);
    }
    _enabled = false;
    if (_system != nullptr) {
        _system->UnregisterMap(this);
        _system = nullptr;
    }
}

// For map "Player" in asset "Controls" this gives: Input actions "Controls/Player". A map without
// an asset, or in a nameless one, shows just its own name.
std::string InputActionMap::Describe() const {
    return "Input actions " + Quoted(_asset != nullptr && !_asset->name().empty() ? _asset->name() + "/" + _name : _name);
}

// The message is built from the binding's own texts, so this must be called before the binding is
// moved into the list.
void InputActionMap::LogDropped(const InputBinding& binding, const std::string& reason) const {
    const std::string what = binding.isComposite ? "composite " + Quoted(binding.name.empty() ? binding.path : binding.name)
                             : binding.isPartOfComposite ? "composite part " + Quoted(binding.name) + " (" + Quoted(binding.path) + ")"
                                                         : "binding " + Quoted(binding.path);
    Debug::LogError(Describe() + ": " + what + " of action " + Quoted(binding.action) + " dropped: " + reason);
}

// Each processor and interaction is built once here as a trial and discarded; the action keeps the
// parsed items, from which every binding later builds its own objects. A bad item costs that item
// alone, unlike a bad item on a binding, which drops the whole binding. The name is also checked
// against the ids of existing actions.
InputAction* InputActionMap::AddAction(std::string name, InputActionType type, std::string id, std::string expectedControlType,
                                       std::string processors, std::string interactions, bool initialStateCheck) {
    if (name.empty() || FindAction(name) != nullptr) {
        Debug::LogError(Describe() + ": an action needs a name of its own; " + Quoted(name) + " left out");
        return nullptr;
    }
    // The two lists are copied rather than moved because they are parsed below. The name is moved,
    // which is why later messages ask the action for it.
    auto action = std::make_unique<InputAction>(this, std::move(name), type, std::move(id), std::move(expectedControlType), processors,
                                                interactions, initialStateCheck);
    std::string error;
    std::vector<InputNamedItem> items;
    // A list that fails to parse is discarded whole, including items read before the error.
    if (!InputParameters::ParseList(processors, items, &error)) {
        Debug::LogError(Describe() + ": processors of action " + Quoted(action->name()) + " left out: " + error);
        items.clear();
    }
    for (InputNamedItem& item : items) {
        std::unique_ptr<InputProcessor> processor = InputRegistry::CreateProcessor(item.name);
        if (!processor) {
            Debug::LogError(Describe() + ": unknown processor " + Quoted(item.name) + " on action " + Quoted(action->name()) + " left out");
        } else if (!ApplyParameters(*processor, item, "processor", &error)) {
            Debug::LogError(Describe() + ": " + error + "; left out of action " + Quoted(action->name()));
        } else {
            action->_processorItems.push_back(std::move(item));
        }
    }
    // The list still holds the processor items, some of them moved from, and these must not be
    // taken for interactions.
    items.clear();
    if (!InputParameters::ParseList(interactions, items, &error)) {
        Debug::LogError(Describe() + ": interactions of action " + Quoted(action->name()) + " left out: " + error);
        items.clear();
    }
    for (InputNamedItem& item : items) {
        std::unique_ptr<IInputInteraction> interaction = InputRegistry::CreateInteraction(item.name);
        if (!interaction) {
            Debug::LogError(Describe() + ": unknown interaction " + Quoted(item.name) + " on action " + Quoted(action->name()) + " left out");
        } else if (!ApplyParameters(*interaction, item, "interaction", &error)) {
            Debug::LogError(Describe() + ": " + error + "; left out of action " + Quoted(action->name()));
        } else {
            action->_interactionItems.push_back(std::move(item));
        }
    }
    // Taken before the move, which leaves the smart pointer null.
    InputAction* raw = action.get();
    _actions.push_back(std::move(action));
    // The other actions were told about enabling already, so just the new one is told now, after
    // resolving, in the same order as in Enable.
    if (_enabled) {
        ResolveBindings();
        raw->OnMapEnabled();
    }
    return raw;
}

// Appends to the output, so two lists can be chained by calling twice. On failure the objects
// built so far stay in the output and the caller must drop them. The error pointer must not be
// null.
bool InputActionMap::BuildProcessors(const std::vector<InputNamedItem>& items, std::vector<std::unique_ptr<InputProcessor>>& out,
                                     std::string* error) const {
    for (const InputNamedItem& item : items) {
        std::unique_ptr<InputProcessor> processor = InputRegistry::CreateProcessor(item.name);
        if (!processor) {
            *error = "unknown processor " + Quoted(item.name);
            return false;
        }
        if (!ApplyParameters(*processor, item, "processor", error)) {
            return false;
        }
        out.push_back(std::move(processor));
    }
    return true;
}

// Every binding gets fresh objects, each starting in the Waiting phase with no deadline, so
// bindings of one action do not share interaction progress.
bool InputActionMap::BuildInteractions(const std::vector<InputNamedItem>& items, std::vector<InputAction::Interaction>& out,
                                       std::string* error) const {
    for (const InputNamedItem& item : items) {
        std::unique_ptr<IInputInteraction> interaction = InputRegistry::CreateInteraction(item.name);
        if (!interaction) {
            *error = "unknown interaction " + Quoted(item.name);
            return false;
        }
        if (!ApplyParameters(*interaction, item, "interaction", error)) {
            return false;
        }
        InputAction::Interaction entry;
        entry.object = std::move(interaction);
        out.push_back(std::move(entry));
    }
    return true;
}

// Composite parts pass withAction as false: the composite's own binding already carries the
// action's processors, and running them on the parts as well would apply them twice, so that a
// scale of 2 would become 4. Failures are logged here, so callers just return.
bool InputActionMap::BindingProcessors(const InputBinding& binding, const InputAction& action, bool withAction,
                                       std::vector<std::unique_ptr<InputProcessor>>& out) {
    std::string error;
    std::vector<InputNamedItem> items;
    if (!InputParameters::ParseList(binding.processors, items, &error) || !BuildProcessors(items, out, &error)) {
        LogDropped(binding, error);
        return false;
    }
    // The action's own come after the binding's; they were checked when the action was made.
    if (withAction && !BuildProcessors(action._processorItems, out, &error)) {
        LogDropped(binding, error);
        return false;
    }
    return true;
}

// The binding's interactions come first and the action's after them. The chain stops at the first
// failure, so the logged error belongs to the list that failed.
bool InputActionMap::BindingInteractions(const InputBinding& binding, const InputAction& action,
                                         std::vector<InputAction::Interaction>& out) {
    std::string error;
    std::vector<InputNamedItem> items;
    if (!InputParameters::ParseList(binding.interactions, items, &error) || !BuildInteractions(items, out, &error) ||
        !BuildInteractions(action._interactionItems, out, &error)) {
        LogDropped(binding, error);
        return false;
    }
    return true;
}

bool InputActionMap::AddBinding(std::string_view action, std::string path, std::string processors, std::string interactions) {
    InputBinding binding;
    binding.action = std::string(action);
    binding.path = std::move(path);
    binding.processors = std::move(processors);
    binding.interactions = std::move(interactions);
    return AddBinding(std::move(binding));
}

// A composite opens a run that its parts join, and the next binding that is not a part closes it.
// Given a composite, parts "Up" and "Down", a plain binding and then part "Left", the last is
// dropped because no composite is open any more. All checks come before the binding is stored, so
// a refused one leaves the lists as they were.
bool InputActionMap::AddBinding(InputBinding binding) {
    if (binding.isPartOfComposite) {
        if (_compositeDropped) {
            return false;  // its composite has been reported already
        }
        if (_compositeAction == nullptr) {
            LogDropped(binding, "no composite comes before it");
            return false;
        }
        InputAction& action = *_compositeAction;
        // A part may leave its action empty or give the composite's action by name or id; any
        // other action is refused.
        if (!binding.action.empty() && !InputControlPath::NamesEqual(binding.action, action.name()) &&
            !InputControlPath::NamesEqual(binding.action, action.id())) {
            LogDropped(binding, "its composite belongs to action " + Quoted(action.name()));
            return false;
        }
        // The composite is found by its place in the action's list instead of a kept pointer,
        // since adding bindings can move the elements of that list.
        InputAction::Binding& composite = action._bindings[_compositeRuntime];
        const std::vector<std::string> names = composite.composite->partNames();
        int index = -1;
        // The part's name selects its index in the composite. Nothing refuses a second binding for
        // the same part: two bindings named "Up" become two parts with the same index.
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
            if (InputControlPath::NamesEqual(names[i], binding.name)) {
                index = i;
            }
        }
        if (index < 0) {
            LogDropped(binding, "the composite has no part " + Quoted(binding.name) + " (its parts: " + JoinNames(names) + ")");
            return false;
        }
        if (!binding.interactions.empty()) {
            LogDropped(binding, "composite parts take no interactions (put them on the composite)");
            return false;
        }
        if (!InputControlPath::IsWellFormed(binding.path)) {
            LogDropped(binding, "the control path cannot be read");
            return false;
        }
        InputAction::Part part;
        part.index = index;
        if (!BindingProcessors(binding, action, false, part.processors)) {
            return false;
        }
        // Fills in the name the part inherited, so that the stored binding says which action it
        // belongs to.
        if (binding.action.empty()) {
            binding.action = action.name();
        }
        part.bindingIndex = static_cast<int>(_bindings.size());
        _bindings.push_back(std::move(binding));
        composite.parts.push_back(std::move(part));
        if (_enabled) {
            ResolveBindings();
        }
        return true;
    }

    // Both fields are set before any check. Whatever happens next, the previous composite is
    // closed; and if this one fails at any return below, the flag stays true and its parts are
    // skipped without a message each.
    _compositeAction = nullptr;
    _compositeDropped = binding.isComposite;  // until it is built
    InputAction* action = FindAction(binding.action);
    if (action == nullptr) {
        LogDropped(binding, "the map has no such action");
        return false;
    }
    std::unique_ptr<InputBindingComposite> composite;
    if (binding.isComposite) {
        std::vector<InputNamedItem> items;
        std::string error;
        // A composite's path holds its name and parameters in the same form as a processor list,
        // and must contain exactly one item. An empty list or two items parse without error, hence
        // the separate message.
        if (!InputParameters::ParseList(binding.path, items, &error) || items.size() != 1) {
            LogDropped(binding, error.empty() ? "the composite is not named once" : error);
            return false;
        }
        composite = InputRegistry::CreateComposite(items[0].name);
        if (!composite) {
            LogDropped(binding, "unknown composite " + Quoted(items[0].name));
            return false;
        }
        if (!ApplyParameters(*composite, items[0], "composite", &error)) {
            LogDropped(binding, error);
            return false;
        }
    } else if (!InputControlPath::IsWellFormed(binding.path)) {
        LogDropped(binding, "the control path cannot be read");
        return false;
    }
    // Built into locals so that a failure returns before the map or the action has been changed.
    std::vector<std::unique_ptr<InputProcessor>> processors;
    std::vector<InputAction::Interaction> interactions;
    if (!BindingProcessors(binding, *action, true, processors) || !BindingInteractions(binding, *action, interactions)) {
        return false;
    }
    // Taken before the push, so it is the place the binding is about to get: with 4 bindings
    // stored, the new one has index 4.
    const int index = static_cast<int>(_bindings.size());
    _bindings.push_back(std::move(binding));
    InputAction::Binding& runtime = action->AddBindingRuntime(index);
    runtime.processors = std::move(processors);
    runtime.interactions = std::move(interactions);
    runtime.composite = std::move(composite);
    // Tests the moved-to member, because the local pointer is null after the move. From here on
    // parts can join this composite.
    if (runtime.composite) {
        _compositeAction = action;
        _compositeRuntime = static_cast<int>(action->_bindings.size()) - 1;
        _compositeDropped = false;
    }
    // Resolves the whole map so that the binding works at once. Parts do the same, so adding a
    // composite with four parts to an enabled map resolves five times; adding them before Enable
    // resolves once.
    if (_enabled) {
        ResolveBindings();
    }
    return true;
}

std::vector<InputAction*> InputActionMap::actions() const {
    std::vector<InputAction*> result;
    for (const auto& action : _actions) {
        result.push_back(action.get());
    }
    return result;
}

// AddBinding looks actions up through this, so a binding may name its action by id as well.
// Actions without an id are skipped in the id test, which keeps an empty search text from matching
// them.
InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& action : _actions) {
        if (InputControlPath::NamesEqual(action->name(), nameOrId) || (!action->id().empty() && action->id() == nameOrId)) {
            return action.get();
        }
    }
    if (throwIfNotFound) {
        Debug::LogError(Describe() + ": no action " + Quoted(nameOrId));
    }
    return nullptr;
}

void InputActionMap::Enable() {
    if (_enabled) {
        return;
    }
    InputSystem* system = InputSystem::Instance();
    if (system == nullptr) {
        Debug::LogError(Describe() + " cannot be enabled: there is no input system");
        return;
    }
    // Disable leaves the map registered, so enabling it again with the same system must not
    // register it twice. If the system has changed, the map leaves the old one first.
    if (_system != system) {
        if (_system != nullptr) {
            _system->UnregisterMap(this);
        }
        _system = system;
        system->RegisterMap(this);
    }
    // Set before the actions are started, so that a Disable called meanwhile takes effect and ends
    // the loop below. Resolving comes first so that the actions start with their controls in
    // place.
    _enabled = true;
    ResolveBindings();
    for (std::size_t i = 0; i < _actions.size() && _enabled; ++i) {
        _actions[i]->OnMapEnabled();
    }
}

void InputActionMap::Disable() {
    if (!_enabled) {
        return;
    }
    // Cleared first, so that code reached from the actions sees the map as disabled and a nested
    // Disable returns at once. The loop has no enabled test, since every action has to be ended.
    _enabled = false;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        _actions[i]->OnMapDisabled(true);
    }
}

// Does nothing until the map has been enabled once, or after it was detached, as there is no
// system to resolve against. A null device pointer means no restriction; otherwise it leads into
// the asset's own list, which must stay unchanged during the loop.
void InputActionMap::ResolveBindings() {
    if (_system == nullptr) {
        return;
    }
    std::optional<InputBinding> mask;
    const std::vector<InputDevice*>* devices = nullptr;
    if (_asset != nullptr) {
        mask = _asset->bindingMask();
        if (_asset->devices()) {
            devices = &*_asset->devices();
        }
    }
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        _actions[i]->Resolve(*_system, mask, devices);
    }
}

void InputActionMap::ProcessDeviceChange(const InputDevice& device) {
    for (std::size_t i = 0; i < _actions.size() && _enabled; ++i) {
        _actions[i]->ProcessDeviceChange(device);
    }
}

void InputActionMap::ProcessTimeouts(double now) {
    for (std::size_t i = 0; i < _actions.size() && _enabled; ++i) {
        _actions[i]->ProcessTimeouts(now);
    }
}

// Drops the link without calling UnregisterMap, so the system side has to forget the map itself.
// With the pointer null the destructor will not touch that system, and a later Enable registers
// with whichever instance exists then.
void InputActionMap::DetachFromSystem() {
    for (auto& action : _actions) {
        action->OnMapDisabled(false);
    }
    _enabled = false;
    _system = nullptr;
}

} // namespace engine
