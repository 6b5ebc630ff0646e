/*
 * Holds the three objects of a button's looks and keeps them in step with one state. Serialize
 * reads their paths, then Resolve turns the paths into objects, or SetParts supplies them
 * directly; Show needs one of these first, since neither applies a state already stored.
 */
#include "game/UI/Loadout/LoadoutButtonLooks.h"

#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiPath.h"

namespace virel {

namespace {

engine::Ref<engine::GameObject> ObjectAt(const engine::Component& owner, const std::string& path) {
    engine::Transform* found = path.empty() ? nullptr : engine::UiPath::Resolve(owner.transform(), path);
    return engine::Ref<engine::GameObject>(found != nullptr ? found->gameObject() : nullptr);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

} // namespace

void LoadoutButtonLooks::Serialize(engine::Archive& archive) {
    archive.Field("_highlightedContent", _highlightedPath);
    archive.Field("_nonHighlightedContent", _nonHighlightedPath);
    archive.Field("_hiddenContent", _hiddenPath);
}

void LoadoutButtonLooks::Resolve(const engine::Component& owner) {
    _highlighted = ObjectAt(owner, _highlightedPath);
    _nonHighlighted = ObjectAt(owner, _nonHighlightedPath);
    _hidden = ObjectAt(owner, _hiddenPath);
}

void LoadoutButtonLooks::SetParts(engine::GameObject* highlighted, engine::GameObject* nonHighlighted,
                                  engine::GameObject* hidden) {
    _highlighted = highlighted;
    _nonHighlighted = nonHighlighted;
    _hidden = hidden;
}

// A missing object is skipped. The calls run in order, so the three must be different objects: one
// shared by the highlighted and the default look would be switched on and then off again when
// highlighted.
void LoadoutButtonLooks::Show(State state) {
    _state = state;
    SetActive(_highlighted, state == State::Highlighted);
    SetActive(_nonHighlighted, state == State::Default);
    SetActive(_hidden, state == State::Hidden);
}

} // namespace virel
