#include "engine/core/ComponentRegistry.h"

#include <map>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

struct Registry {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> names;
};

Registry& Instance() {
    static Registry registry;
    return registry;
}

} // namespace

bool ComponentRegistry::Register(const std::string& name, std::type_index type, Factory factory) {
    Registry& registry = Instance();
    if (registry.byName.count(name) != 0) {
        Debug::LogError("Component type registered twice: " + name);
        return false;
    }
    registry.byName.emplace(name, std::move(factory));
    registry.names.emplace(type, name);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    Registry& registry = Instance();
    auto it = registry.byName.find(name);
    if (it == registry.byName.end()) {
        return nullptr;
    }
    return it->second();
}

bool ComponentRegistry::Has(std::string_view name) {
    Registry& registry = Instance();
    return registry.byName.find(name) != registry.byName.end();
}

std::string ComponentRegistry::NameOf(const Component& component) {
    Registry& registry = Instance();
    auto it = registry.names.find(std::type_index(typeid(component)));
    return it == registry.names.end() ? std::string() : it->second;
}

} // namespace engine
