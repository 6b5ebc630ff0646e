/*
 * Keeps factories by name for processors, interactions and composites, and builds a new object
 * from a name on request. One process-wide Registry holds a table for each kind and fills in the
 * engine's own entries when first touched, so registrations made by static initializers come after
 * them and can replace them. The public calls share one mutex for their table access.
 */
#include "engine/input/InputRegistry.h"

#include <algorithm>
#include <mutex>

#include "engine/input/InputComposites.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/InputInteractions.h"
#include "engine/input/InputProcessors.h"

namespace engine {

namespace {

// Does no locking itself: once the registry is built, callers hold Registry::mutex around Add and
// Find.
template <typename Factory>
struct Table {
    std::vector<std::pair<std::string, Factory>> entries;

    void Add(const std::string& name, Factory factory) {
        for (auto& [existing, entry] : entries) {
            if (InputControlPath::NamesEqual(existing, name)) {
                // Replacing in place keeps one entry per name, so Find, which stops at the first
                // match, gets the newest factory.
                entry = std::move(factory);
                return;
            }
        }
        entries.emplace_back(name, std::move(factory));
    }
    // The result points into entries, where a later Add may reallocate or overwrite it, so use it
    // only while the lock is held.
    const Factory* Find(std::string_view name) const {
        for (const auto& [existing, entry] : entries) {
            if (InputControlPath::NamesEqual(existing, name)) {
                return &entry;
            }
        }
        return nullptr;
    }
};

struct Registry {
    std::mutex mutex;
    Table<InputRegistry::ProcessorFactory> processors;
    Table<InputRegistry::InteractionFactory> interactions;
    Table<InputRegistry::CompositeFactory> composites;

    // Needs no lock, as it runs while the static in TheRegistry is initialized, before the tables
    // can be reached.
    Registry() {
        processors.Add("StickDeadzone", [] { return std::make_unique<StickDeadzoneProcessor>(); });
        processors.Add("AxisDeadzone", [] { return std::make_unique<AxisDeadzoneProcessor>(); });
        processors.Add("Invert", [] { return std::make_unique<InvertProcessor>(); });
        processors.Add("InvertVector2", [] { return std::make_unique<InvertVector2Processor>(); });
        processors.Add("Scale", [] { return std::make_unique<ScaleProcessor>(); });
        processors.Add("ScaleVector2", [] { return std::make_unique<ScaleVector2Processor>(); });
        processors.Add("NormalizeVector2", [] { return std::make_unique<NormalizeVector2Processor>(); });
        processors.Add("Clamp", [] { return std::make_unique<ClampProcessor>(); });
        interactions.Add("Press", [] { return std::make_unique<PressInteraction>(); });
        interactions.Add("Hold", [] { return std::make_unique<HoldInteraction>(); });
        // 2DVector and Dpad build the same class, as do 1DAxis and Axis, but they are separate
        // entries: replacing one leaves its twin as it was.
        composites.Add("2DVector", [] { return std::make_unique<Vector2Composite>(); });
        composites.Add("Dpad", [] { return std::make_unique<Vector2Composite>(); });
        composites.Add("1DAxis", [] { return std::make_unique<AxisComposite>(); });
        composites.Add("Axis", [] { return std::make_unique<AxisComposite>(); });
    }
};

Registry& TheRegistry() {
    // A function-local static is built on first use, whatever order the translation units
    // initialize in.
    static Registry registry;
    return registry;
}

// The factory runs with the mutex held, and std::mutex is not recursive, so neither a factory nor
// the constructor it calls may use InputRegistry. The return type is that of the factory call, a
// unique_ptr, so nullptr can stand for an unknown name.
template <typename Factory>
auto Create(Table<Factory>& table, std::string_view name) -> decltype((*table.Find(name))()) {
    std::lock_guard lock(TheRegistry().mutex);
    const Factory* factory = table.Find(name);
    return factory != nullptr ? (*factory)() : nullptr;
}

} // namespace

// The result is true on replacement too. It gives the registration macros a value to initialize a
// static with, which is what runs the call at program start.
bool InputRegistry::RegisterProcessor(const std::string& name, ProcessorFactory factory) {
    std::lock_guard lock(TheRegistry().mutex);
    TheRegistry().processors.Add(name, std::move(factory));
    return true;
}

bool InputRegistry::RegisterInteraction(const std::string& name, InteractionFactory factory) {
    std::lock_guard lock(TheRegistry().mutex);
    TheRegistry().interactions.Add(name, std::move(factory));
    return true;
}

bool InputRegistry::RegisterComposite(const std::string& name, CompositeFactory factory) {
    std::lock_guard lock(TheRegistry().mutex);
    TheRegistry().composites.Add(name, std::move(factory));
    return true;
}

std::unique_ptr<InputProcessor> InputRegistry::CreateProcessor(std::string_view name) { return Create(TheRegistry().processors, name); }

std::unique_ptr<IInputInteraction> InputRegistry::CreateInteraction(std::string_view name) {
    return Create(TheRegistry().interactions, name);
}

std::unique_ptr<InputBindingComposite> InputRegistry::CreateComposite(std::string_view name) {
    return Create(TheRegistry().composites, name);
}

// Looks the name up without running the factory, so no object is built.
bool InputRegistry::HasProcessor(std::string_view name) {
    std::lock_guard lock(TheRegistry().mutex);
    return TheRegistry().processors.Find(name) != nullptr;
}

bool InputRegistry::HasInteraction(std::string_view name) {
    std::lock_guard lock(TheRegistry().mutex);
    return TheRegistry().interactions.Find(name) != nullptr;
}

bool InputRegistry::HasComposite(std::string_view name) {
    std::lock_guard lock(TheRegistry().mutex);
    return TheRegistry().composites.Find(name) != nullptr;
}

} // namespace engine
