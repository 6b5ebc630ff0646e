/*
 * Builds a set of action maps and control schemes from a JSON description, then answers lookups
 * across those maps. Loading runs top down: a map is created, then its actions, then its bindings,
 * because a binding finds its action by name at the moment it is added. A text that does not
 * parse, or whose top level is not an object, gives null; a bad entry further down costs that
 * entry and loading goes on. The binding mask and device list are kept here and read back by each
 * map when it resolves, so changing either makes the enabled maps resolve again.
 */
#include "engine/input/InputActionAsset.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/input/InputControlPath.h"

namespace engine {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Reads an optional field; a value of the wrong type is reported and the fallback kept.
class FieldReader {
public:
    // The context opens each logged message, so a reader made per map tells the user which map
    // holds the bad field.
    FieldReader(std::string context) : _context(std::move(context)) {}

    // A missing field, a null and an empty text all come back as "", so callers cannot tell them
    // apart; of the two cases that yield the fallback, just the wrong type is logged.
    std::string String(const Json& object, const char* key) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            return {};
        }
        if (!it->is_string()) {
            Debug::LogError(_context + ": " + key + " should be text; ignored");
            return {};
        }
        return it->get<std::string>();
    }
    bool Bool(const Json& object, const char* key) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            return false;
        }
        if (!it->is_boolean()) {
            Debug::LogError(_context + ": " + key + " should be true or false; false used");
            return false;
        }
        return it->get<bool>();
    }
    // The pointer leads into the given object and is valid while that object lives unchanged. Null
    // means there is nothing to walk, whereas an empty list gives a non-null pointer and a loop
    // that runs zero times.
    const Json* Array(const Json& object, const char* key) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            return nullptr;
        }
        if (!it->is_array()) {
            Debug::LogError(_context + ": " + key + " should be a list; ignored");
            return nullptr;
        }
        return &*it;
    }

private:
    std::string _context;
};

// An action without a type counts as Value. An unknown name gives nullopt rather than a default,
// so the loader can refuse the action instead of giving it the wrong behaviour.
std::optional<InputActionType> TypeFromName(std::string_view name) {
    if (name.empty() || InputControlPath::NamesEqual(name, "Value")) {
        return InputActionType::Value;
    }
    if (InputControlPath::NamesEqual(name, "Button")) {
        return InputActionType::Button;
    }
    if (InputControlPath::NamesEqual(name, "PassThrough")) {
        return InputActionType::PassThrough;
    }
    return std::nullopt;
}

} // namespace

InputActionAsset::InputActionAsset(std::string name) : _name(std::move(name)) {}

InputActionAsset::~InputActionAsset() = default;

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text) {
    std::string error;
    std::optional<Json> parsed = ParseJson(text, &error);
    if (!parsed) {
        Debug::LogError("Input actions: the description is not JSON: " + error);
        return nullptr;
    }
    return FromJsonValue(*parsed);
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJsonValue(const Json& description) {
    if (!description.is_object()) {
        Debug::LogError("Input actions: the description should be an object");
        return nullptr;
    }
    // The asset's name is not known yet, so this first reader carries a general context; once the
    // name is read, a second reader that includes it takes over.
    const FieldReader top("Input actions");
    auto asset = std::make_unique<InputActionAsset>(top.String(description, "name"));
    const std::string assetContext = "Input actions " + Quoted(asset->name());
    const FieldReader reader(assetContext);
    if (const Json* maps = reader.Array(description, "maps")) {
        for (const Json& mapJson : *maps) {
            if (!mapJson.is_object()) {
                Debug::LogError(assetContext + ": a map should be an object; left out");
                continue;
            }
            const std::string mapName = reader.String(mapJson, "name");
            // The first map of a name wins. The lookup also compares ids, so a map whose name
            // equals the id of an earlier map is left out too.
            if (mapName.empty() || asset->FindActionMap(mapName) != nullptr) {
                Debug::LogError(assetContext + ": a map needs a name of its own; " + Quoted(mapName) + " left out");
                continue;
            }
            InputActionMap* map = asset->AddActionMap(mapName, reader.String(mapJson, "id"));
            const FieldReader mapReader(assetContext + " map " + Quoted(mapName));
            // Actions are read before bindings whatever the order of the two keys in the JSON,
            // because AddBinding drops a binding whose action is not in the map yet.
            if (const Json* actions = mapReader.Array(mapJson, "actions")) {
                for (const Json& actionJson : *actions) {
                    if (!actionJson.is_object()) {
                        Debug::LogError(assetContext + " map " + Quoted(mapName) + ": an action should be an object; left out");
                        continue;
                    }
                    const std::string actionName = mapReader.String(actionJson, "name");
                    const std::string typeName = mapReader.String(actionJson, "type");
                    const std::optional<InputActionType> type = TypeFromName(typeName);
                    // Leaving an action out also costs its bindings: when they are added below,
                    // their action is not found and each is dropped with its own message.
                    if (!type) {
                        Debug::LogError(assetContext + " map " + Quoted(mapName) + ": action " + Quoted(actionName) + " has unknown type " +
                                        Quoted(typeName) + "; left out");
                        continue;
                    }
                    // The returned pointer can be ignored: AddAction logs an empty or repeated
                    // name itself and returns null.
                    map->AddAction(actionName, *type, mapReader.String(actionJson, "id"), mapReader.String(actionJson, "expectedControlType"),
                                   mapReader.String(actionJson, "processors"), mapReader.String(actionJson, "interactions"),
                                   mapReader.Bool(actionJson, "initialStateCheck"));
                }
            }
            if (const Json* bindings = mapReader.Array(mapJson, "bindings")) {
                // List order matters here. A composite part joins the composite added before it,
                // so the bindings must be handed over exactly as they are listed.
                for (const Json& bindingJson : *bindings) {
                    if (!bindingJson.is_object()) {
                        Debug::LogError(assetContext + " map " + Quoted(mapName) + ": a binding should be an object; left out");
                        continue;
                    }
                    InputBinding binding;
                    binding.name = mapReader.String(bindingJson, "name");
                    binding.id = mapReader.String(bindingJson, "id");
                    binding.path = mapReader.String(bindingJson, "path");
                    binding.interactions = mapReader.String(bindingJson, "interactions");
                    binding.processors = mapReader.String(bindingJson, "processors");
                    binding.groups = mapReader.String(bindingJson, "groups");
                    binding.action = mapReader.String(bindingJson, "action");
                    binding.isComposite = mapReader.Bool(bindingJson, "isComposite");
                    binding.isPartOfComposite = mapReader.Bool(bindingJson, "isPartOfComposite");
                    map->AddBinding(std::move(binding));
                }
            }
        }
    }
    if (const Json* schemes = reader.Array(description, "controlSchemes")) {
        for (const Json& schemeJson : *schemes) {
            if (!schemeJson.is_object()) {
                Debug::LogError(assetContext + ": a control scheme should be an object; left out");
                continue;
            }
            // Schemes are stored as plain data; nothing in this class applies them to bindings or
            // devices, and callers read them through controlSchemes().
            InputControlScheme scheme;
            scheme.name = reader.String(schemeJson, "name");
            scheme.bindingGroup = reader.String(schemeJson, "bindingGroup");
            if (const Json* devices = reader.Array(schemeJson, "devices")) {
                for (const Json& device : *devices) {
                    if (device.is_object()) {
                        scheme.devices.push_back({reader.String(device, "devicePath"), reader.Bool(device, "isOptional")});
                    }
                }
            }
            asset->_controlSchemes.push_back(std::move(scheme));
        }
    }
    return asset;
}

// The map is held by pointer, so the returned address stays good when the list grows. The link
// back to the asset is what lets the map fetch the mask and devices in ResolveBindings. A repeated
// name is not refused here; the loader checks before it calls.
InputActionMap* InputActionAsset::AddActionMap(std::string name, std::string id) {
    _maps.push_back(std::make_unique<InputActionMap>(std::move(name), std::move(id)));
    _maps.back()->_asset = this;
    return _maps.back().get();
}

std::vector<InputActionMap*> InputActionAsset::actionMaps() const {
    std::vector<InputActionMap*> result;
    for (const auto& map : _maps) {
        result.push_back(map.get());
    }
    return result;
}

// Names are compared through NamesEqual, ids exactly. Maps without an id are skipped in the id
// test, otherwise an empty search text would match them. With throwIfNotFound a miss is logged and
// null is still returned, so callers must check the result either way.
InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& map : _maps) {
        if (InputControlPath::NamesEqual(map->name(), nameOrId) || (!map->id().empty() && map->id() == nameOrId)) {
            return map.get();
        }
    }
    if (throwIfNotFound) {
        Debug::LogError("Input actions " + Quoted(_name) + ": no action map " + Quoted(nameOrId));
    }
    return nullptr;
}

// The text is split at its first slash: "Player/Jump" looks for "Jump" in map "Player", and
// "A/B/C" looks for "B/C" in map "A". Without a slash the first map holding a match wins, so an
// action name used in two maps needs the long form. The inner lookups stay quiet so that a miss is
// logged once, with the full text.
InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    const std::size_t slash = nameOrId.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash))) {
            found = map->FindAction(nameOrId.substr(slash + 1));
        }
    } else {
        for (const auto& map : _maps) {
            if ((found = map->FindAction(nameOrId)) != nullptr) {
                break;
            }
        }
    }
    if (found == nullptr && throwIfNotFound) {
        Debug::LogError("Input actions " + Quoted(_name) + ": no action " + Quoted(nameOrId));
    }
    return found;
}

std::vector<InputAction*> InputActionAsset::actions() const {
    std::vector<InputAction*> result;
    for (const auto& map : _maps) {
        for (InputAction* action : map->actions()) {
            result.push_back(action);
        }
    }
    return result;
}

std::vector<const InputBinding*> InputActionAsset::bindings() const {
    std::vector<const InputBinding*> result;
    for (const auto& map : _maps) {
        for (const InputBinding& binding : map->bindings()) {
            result.push_back(&binding);
        }
    }
    return result;
}

// The index counts within the action's own bindings, not the map's list: if an action's bindings
// sit at places 2 and 5 of the map, a match on the second returns 1. The action is reset first, so
// a miss cannot leave an old pointer in the caller's variable.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    action = nullptr;
    for (const auto& map : _maps) {
        for (InputAction* candidate : map->actions()) {
            const std::vector<const InputBinding*> list = candidate->bindings();
            for (int i = 0; i < static_cast<int>(list.size()); ++i) {
                if (mask.Matches(*list[i])) {
                    action = candidate;
                    return i;
                }
            }
        }
    }
    return -1;
}

// Compares the action's owning map with the maps held here, so the pointer must lead to a living
// action; null is answered with false.
bool InputActionAsset::Contains(const InputAction* action) const {
    if (action == nullptr) {
        return false;
    }
    return std::any_of(_maps.begin(), _maps.end(), [action](const auto& map) { return action->actionMap() == map.get(); });
}

void InputActionAsset::Enable() {
    for (auto& map : _maps) {
        map->Enable();
    }
}

void InputActionAsset::Disable() {
    for (auto& map : _maps) {
        map->Disable();
    }
}

bool InputActionAsset::enabled() const {
    return std::any_of(_maps.begin(), _maps.end(), [](const auto& map) { return map->enabled(); });
}

// The mask is stored before Rebind because the maps read it back from the asset while resolving.
// Passing nullopt lifts the restriction.
void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
    _bindingMask = std::move(mask);
    Rebind();
}

// An empty list is not the same as nullopt: it reaches the actions as a pointer to an empty list,
// while nullopt reaches them as a null pointer, meaning no restriction. The devices are not owned.
void InputActionAsset::SetDevices(std::optional<std::vector<InputDevice*>> devices) {
    _devices = std::move(devices);
    Rebind();
}

// Disabled maps can be passed over, since Enable resolves them anyway and picks up the current
// mask and devices then.
void InputActionAsset::Rebind() {
    for (auto& map : _maps) {
        if (map->enabled()) {
            map->ResolveBindings();
        }
    }
}

} // namespace engine
