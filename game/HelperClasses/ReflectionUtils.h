#pragma once
// Every concrete type that implements an interface, from a table in which the
// types register themselves (C++ has no run-time type discovery):
//
//     VIREL_REGISTER_IMPLEMENTATION(IQuipCondition, FirstBloodCondition);
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "game/HelperClasses/Sequence.h"

namespace virel {

template <typename Interface>
struct ImplementationDescriptor {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Interface>()> create;
};

class ReflectionUtils {
public:
    template <typename Interface, typename Type>
    static bool RegisterImplementation(std::string name) {
        static_assert(std::is_base_of_v<Interface, Type> && !std::is_abstract_v<Type>,
                      "register concrete types that implement the interface");
        for (const auto& known : Table<Interface>()) {
            if (known.type == std::type_index(typeid(Type))) {
                return false;
            }
        }
        Table<Interface>().push_back(ImplementationDescriptor<Interface>{
            std::move(name), std::type_index(typeid(Type)), [] { return std::unique_ptr<Interface>(new Type()); }});
        return true;
    }

    // In registration order.
    template <typename Interface>
    static std::vector<ImplementationDescriptor<Interface>> GetAllTypesImplementingInterface() {
        return Table<Interface>();
    }

    // One new instance of each registered type, in the same order (lazy).
    template <typename Interface>
    static Sequence<std::shared_ptr<Interface>> InstantiateAllTypesImplementingInterface() {
        return Sequence<std::shared_ptr<Interface>>([] { return InstantiateWalk<Interface>(Table<Interface>()); });
    }

private:
    template <typename Interface>
    static std::vector<ImplementationDescriptor<Interface>>& Table() {
        static std::vector<ImplementationDescriptor<Interface>> table;
        return table;
    }
    template <typename Interface>
    static Generator<std::shared_ptr<Interface>> InstantiateWalk(std::vector<ImplementationDescriptor<Interface>> types) {
        for (const auto& type : types) {
            co_yield std::shared_ptr<Interface>(type.create());
        }
    }
};

} // namespace virel

#define VIREL_REGISTER_IMPLEMENTATION(Interface, Type)                                                   \
    static const bool virel_implements_##Type = ::virel::ReflectionUtils::RegisterImplementation<Interface, Type>(#Type)
