#pragma once
// The ordered set of cloud systems. Add<T> appends the object to the list of
// every step interface it implements and registers it under T, the type named
// at the call: a provider added as BaseCloudSystem is found only as that.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class Systems : public IInitialiseSystem, public IExecuteSystem {
public:
    template <typename T>
    Systems& Add(std::shared_ptr<T> system) {
        AddInternal(std::type_index(typeid(T)), std::static_pointer_cast<ISystem>(system));
        return *this;
    }

    template <typename T>
    T* GetSystem() const {
        const auto it = _registry.find(std::type_index(typeid(T)));
        return it == _registry.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    void Initialise() override;
    void Execute() override;
    void Destroy();
    void Reset() override;

private:
    void AddInternal(std::type_index type, std::shared_ptr<ISystem> system);

    std::vector<std::shared_ptr<ISystem>> _initialiseSystems;
    std::vector<std::shared_ptr<ISystem>> _executeSystems;
    std::vector<std::shared_ptr<ISystem>> _destroySystems;
    std::unordered_map<std::type_index, std::shared_ptr<ISystem>> _registry;
    // Registration order, so Reset walks the registry the same way every run.
    std::vector<std::type_index> _registryOrder;
};

} // namespace kestrel
