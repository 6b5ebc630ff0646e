/*
 * Ties the active state of listed objects to the place of the current selection in the hierarchy.
 * Awake resolves the designer paths once, and LateUpdate tests each entry against the selection.
 */
#include "game/UI/InputSpecific/CursorSpecificObjects.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPath.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CursorSpecificObjects);

void CursorSpecificObjects::Serialize(engine::Archive& archive) { archive.Field("_entries", _paths); }

void CursorSpecificObjects::Awake() {
    _entries.clear();
    auto resolve = [this](const std::string& path) {
        engine::Transform* found = path.empty() ? nullptr : engine::UiPath::Resolve(transform(), path);
        // An empty or unresolved path gives an empty reference. As the object it makes LateUpdate
        // skip the entry; as the parent it keeps the object inactive.
        return engine::Ref<engine::GameObject>(found != nullptr ? found->gameObject() : nullptr);
    };
    for (const EntryPaths& paths : _paths) {
        _entries.push_back({resolve(paths.ObjectToEnable), resolve(paths.RequiredCursorParent)});
    }
}

void CursorSpecificObjects::LateUpdate() {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* selected = events != nullptr ? events->currentSelectedGameObject() : nullptr;
    for (const Entry& entry : _entries) {
        if (!entry.ObjectToEnable) {
            continue;
        }
        bool inside = false;
        // The climb starts at the selected object itself, so selecting the required parent counts
        // as inside. With nothing selected the loop does not run.
        for (engine::Transform* at = selected != nullptr ? selected->transform() : nullptr; at != nullptr && entry.RequiredCursorParent;
             at = at->parent()) {
            if (at->gameObject() == entry.RequiredCursorParent.get()) {
                inside = true;
                break;
            }
        }
        // SetActive is called only when the state has to change, not every frame.
        if (entry.ObjectToEnable->activeSelf() != inside) {
            entry.ObjectToEnable->SetActive(inside);
        }
    }
}

} // namespace virel
