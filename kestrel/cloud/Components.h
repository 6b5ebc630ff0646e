#pragma once
// The table of plain data objects of the cloud service, keyed by the type
// named when they were added.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class Components {
public:
    template <typename T>
    Components& Add(std::shared_ptr<T> data) {
        const std::type_index type(typeid(T));
        if (_table.find(type) == _table.end()) {
            _order.push_back(type);
        }
        _table[type] = std::static_pointer_cast<IComponentData>(data);
        return *this;
    }

    template <typename T>
    T* GetComponentData() const {
        const auto it = _table.find(std::type_index(typeid(T)));
        return it == _table.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    template <typename T>
    bool HasComponent() const {
        return _table.find(std::type_index(typeid(T))) != _table.end();
    }

    template <typename T>
    void Remove() {
        const std::type_index type(typeid(T));
        _table.erase(type);
        std::erase(_order, type);
    }

    void Reset();

private:
    std::unordered_map<std::type_index, std::shared_ptr<IComponentData>> _table;
    std::vector<std::type_index> _order;
};

} // namespace kestrel
