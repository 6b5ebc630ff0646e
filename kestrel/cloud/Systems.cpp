#include "kestrel/cloud/Systems.h"

#include <algorithm>

namespace kestrel {

void Systems::AddInternal(std::type_index type, std::shared_ptr<ISystem> system) {
    if (!system) {
        return;
    }
    if (dynamic_cast<IInitialiseSystem*>(system.get())) {
        _initialiseSystems.push_back(system);
    }
    if (dynamic_cast<IExecuteSystem*>(system.get())) {
        _executeSystems.push_back(system);
    }
    if (dynamic_cast<IDestroySystem*>(system.get())) {
        _destroySystems.push_back(system);
    }
    if (_registry.find(type) == _registry.end()) {
        _registryOrder.push_back(type);
    }
    _registry[type] = std::move(system);
}

void Systems::Initialise() {
    // Copies: a system may add another while it initialises.
    const auto systems = _initialiseSystems;
    for (const auto& system : systems) {
        dynamic_cast<IInitialiseSystem*>(system.get())->Initialise();
    }
}

void Systems::Execute() {
    const auto systems = _executeSystems;
    for (const auto& system : systems) {
        dynamic_cast<IExecuteSystem*>(system.get())->Execute();
    }
}

void Systems::Destroy() {
    const auto systems = _destroySystems;
    for (const auto& system : systems) {
        dynamic_cast<IDestroySystem*>(system.get())->Destroy();
    }
}

void Systems::Reset() {
    for (const std::type_index& type : _registryOrder) {
        const auto it = _registry.find(type);
        if (it != _registry.end() && it->second) {
            it->second->Reset();
        }
    }
}

} // namespace kestrel
