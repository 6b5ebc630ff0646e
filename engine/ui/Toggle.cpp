#include "engine/ui/Toggle.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiPath.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Toggle);

namespace {
constexpr float kFadeDuration = 0.1f;
}

Toggle::~Toggle() {
    if (ToggleGroup* group = _group.get()) {
        group->UnregisterToggle(this);
    }
}

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::SetGraphic(Graphic* graphic) {
    _graphic = graphic;
    PlayEffect(true);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.get()) {
        old->UnregisterToggle(this);
    }
    _group = group;
    if (group != nullptr && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (_isOn) {
            group->NotifyToggleOn(this);
        }
    }
}

void Toggle::Set(bool value, bool notify) {
    if (_isOn == value) {
        return;
    }
    ToggleGroup* group = _group.get();
    // The last toggle on in a group that needs one stays on.
    if (!value && group != nullptr && !group->allowSwitchOff() && isActiveAndEnabled() &&
        group->GetFirstActiveToggle() == this && group->ActiveToggles().size() == 1) {
        return;
    }
    _isOn = value;
    if (group != nullptr && _isOn && isActiveAndEnabled()) {
        group->NotifyToggleOn(this, notify);
    }
    PlayEffect(_toggleTransition == ToggleTransition::None);
    if (notify) {
        _onValueChanged.Invoke(_isOn);
    }
}

void Toggle::PlayEffect(bool instant) {
    Graphic* check = _graphic.get();
    if (check == nullptr) {
        return;
    }
    check->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant || !isActiveAndEnabled() ? 0.0f : kFadeDuration, true);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        InternalToggle();
    }
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::Awake() {
    Selectable::Awake();
    if (!_graphicPath.empty()) {
        Transform* found = UiPath::Resolve(transform(), _graphicPath);
        _graphic = found != nullptr ? found->gameObject()->GetComponent<Graphic>() : nullptr;
        if (!_graphic) {
            Debug::LogError("Toggle on '" + gameObject()->name() + "': graphic '" + _graphicPath + "' names no graphic", this);
        }
    }
    if (!_groupPath.empty()) {
        Transform* found = UiPath::Resolve(transform(), _groupPath);
        _group = found != nullptr ? found->gameObject()->GetComponent<ToggleGroup>() : nullptr;
        if (!_group) {
            Debug::LogError("Toggle on '" + gameObject()->name() + "': group '" + _groupPath + "' names no toggle group", this);
        }
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* group = _group.get()) {
        group->RegisterToggle(this);
        if (_isOn) {
            group->NotifyToggleOn(this);
        }
    }
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* group = _group.get()) {
        group->UnregisterToggle(this);
    }
    Selectable::OnDisable();
}

void Toggle::Serialize(Archive& archive) {
    Selectable::Serialize(archive);
    archive.Field("isOn", _isOn);
    archive.Field("graphic", _graphicPath);
    archive.Field("group", _groupPath);
    int transition = static_cast<int>(_toggleTransition);
    archive.Field("toggleTransition", transition);
    if (archive.IsReading()) {
        _toggleTransition = transition == 0 ? ToggleTransition::None : ToggleTransition::Fade;
    }
}

} // namespace engine::ui
