#pragma once
// Processors, interactions and composites by the names descriptions use.
// Names compare case-insensitively. The engine's own are always there; a game
// registers its extensions at program start, before any action map is enabled:
//   ENGINE_REGISTER_INPUT_PROCESSOR(StickSmoothingProcessor, "StickSmoothing");
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class IInputInteraction;
class InputBindingComposite;
class InputProcessor;

class InputRegistry {
public:
    using ProcessorFactory = std::function<std::unique_ptr<InputProcessor>()>;
    using InteractionFactory = std::function<std::unique_ptr<IInputInteraction>()>;
    using CompositeFactory = std::function<std::unique_ptr<InputBindingComposite>()>;

    // A later registration under the same name replaces the earlier one.
    static bool RegisterProcessor(const std::string& name, ProcessorFactory factory);
    static bool RegisterInteraction(const std::string& name, InteractionFactory factory);
    static bool RegisterComposite(const std::string& name, CompositeFactory factory);
    template <typename T>
    static bool RegisterProcessor(const std::string& name) {
        return RegisterProcessor(name, [] { return std::make_unique<T>(); });
    }
    template <typename T>
    static bool RegisterInteraction(const std::string& name) {
        return RegisterInteraction(name, [] { return std::make_unique<T>(); });
    }
    template <typename T>
    static bool RegisterComposite(const std::string& name) {
        return RegisterComposite(name, [] { return std::make_unique<T>(); });
    }

    // Null when nothing is registered under the name.
    static std::unique_ptr<InputProcessor> CreateProcessor(std::string_view name);
    static std::unique_ptr<IInputInteraction> CreateInteraction(std::string_view name);
    static std::unique_ptr<InputBindingComposite> CreateComposite(std::string_view name);

    static bool HasProcessor(std::string_view name);
    static bool HasInteraction(std::string_view name);
    static bool HasComposite(std::string_view name);
};

} // namespace engine

#define ENGINE_REGISTER_INPUT_PROCESSOR(Type, Name) \
    static const bool engine_input_processor_##Type = ::engine::InputRegistry::RegisterProcessor<Type>(Name)
#define ENGINE_REGISTER_INPUT_INTERACTION(Type, Name) \
    static const bool engine_input_interaction_##Type = ::engine::InputRegistry::RegisterInteraction<Type>(Name)
#define ENGINE_REGISTER_INPUT_COMPOSITE(Type, Name) \
    static const bool engine_input_composite_##Type = ::engine::InputRegistry::RegisterComposite<Type>(Name)
