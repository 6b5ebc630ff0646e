#include "game/UI/Loadout/AbilityLoadoutButton.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiPath.h"
#include "game/UI/Utils/DesignerRef.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilityLoadoutButton);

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

void AbilityLoadoutButton::Serialize(engine::Archive& archive) {
    archive.Field("_highlightedContent", _highlightedContentPath);
    archive.Field("_nonHighlightedContent", _nonHighlightedContentPath);
    archive.Field("_hiddenContent", _hiddenContentPath);
    archive.Field("_highlightedIcon", _highlightedIconPath);
    archive.Field("_nonHighlightedIcon", _nonHighlightedIconPath);
}

void AbilityLoadoutButton::Awake() {
    _highlightedContent = ObjectAt(*this, _highlightedContentPath);
    _nonHighlightedContent = ObjectAt(*this, _nonHighlightedContentPath);
    _hiddenContent = ObjectAt(*this, _hiddenContentPath);
    _highlightedIcon = ResolveDesignerRef<AbilityMemoriaIcon>(*this, _highlightedIconPath, "_highlightedIcon");
    _nonHighlightedIcon = ResolveDesignerRef<AbilityMemoriaIcon>(*this, _nonHighlightedIconPath, "_nonHighlightedIcon");
}

void AbilityLoadoutButton::SetParts(engine::GameObject* highlighted, engine::GameObject* nonHighlighted,
                                    engine::GameObject* hidden, AbilityMemoriaIcon* highlightedIcon,
                                    AbilityMemoriaIcon* nonHighlightedIcon) {
    _highlightedContent = highlighted;
    _nonHighlightedContent = nonHighlighted;
    _hiddenContent = hidden;
    _highlightedIcon = highlightedIcon;
    _nonHighlightedIcon = nonHighlightedIcon;
}

void AbilityLoadoutButton::SetState(State state) {
    _state = state;
    SetActive(_highlightedContent, state == State::Highlighted);
    SetActive(_nonHighlightedContent, state == State::Default);
    SetActive(_hiddenContent, state == State::Hidden);
}

void AbilityLoadoutButton::SetAbility(AbilityTypes ability, std::function<void(AbilityTypes)> callback) {
    Ability = ability;
    _callback = std::move(callback);
    SetState(State::Default);
    for (const engine::Ref<AbilityMemoriaIcon>& icon : {_highlightedIcon, _nonHighlightedIcon}) {
        if (icon) {
            icon->SetAbility(ability);
        }
    }
}

void AbilityLoadoutButton::Hide() {
    Ability = AbilityTypes::None;
    SetState(State::Hidden);
}

void AbilityLoadoutButton::OnAbilitySelected(AbilityTypes selectedAbility) {
    if (_state != State::Hidden) {
        SetState(selectedAbility == Ability ? State::Highlighted : State::Default);
    }
}

void AbilityLoadoutButton::OnPress() {
    if (Ability != AbilityTypes::None && _callback) {
        _callback(Ability);
    }
}

} // namespace virel
