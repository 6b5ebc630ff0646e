#pragma once
// Component factories by type name, so that scenes and templates written as
// JSON can name their components. A component type registers itself once:
//   ENGINE_REGISTER_COMPONENT(BoardManager)
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static bool Register(const std::string& name, std::type_index type, Factory factory);
    template <typename T>
    static bool Register(const std::string& name) {
        return Register(name, std::type_index(typeid(T)), [] { return std::make_unique<T>(); });
    }
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    // Empty when the type never registered.
    static std::string NameOf(const Component& component);
};

} // namespace engine

#define ENGINE_REGISTER_COMPONENT(Type) \
    static const bool engine_registered_##Type = ::engine::ComponentRegistry::Register<Type>(#Type)
#define ENGINE_REGISTER_COMPONENT_AS(Type, Name) \
    static const bool engine_registered_##Name = ::engine::ComponentRegistry::Register<Type>(#Name)
