#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(ToggleGroup);

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (const Ref<Toggle>& held : _toggles) {
        if (held.get() == toggle) {
            return;
        }
    }
    _toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(_toggles, [&](const Ref<Toggle>& held) { return !held || held.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    const std::vector<Ref<Toggle>> toggles = _toggles;
    for (const Ref<Toggle>& held : toggles) {
        Toggle* other = held.get();
        if (other == nullptr || other == toggle) {
            continue;
        }
        other->Set(false, sendCallback);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& held : _toggles) {
        if (Toggle* toggle = held.get(); toggle != nullptr && toggle->isOn()) {
            on.push_back(toggle);
        }
    }
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    const std::vector<Toggle*> on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allowed = _allowSwitchOff;
    _allowSwitchOff = true;
    const std::vector<Ref<Toggle>> toggles = _toggles;
    for (const Ref<Toggle>& held : toggles) {
        if (Toggle* toggle = held.get()) {
            toggle->Set(false, sendCallback);
        }
    }
    _allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(_toggles, [](const Ref<Toggle>& held) { return !held; });
    if (!_allowSwitchOff && !AnyTogglesOn() && !_toggles.empty()) {
        _toggles.front()->SetIsOn(true);
        NotifyToggleOn(_toggles.front().get());
    }
    // More than one on: the first stays.
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) {
        NotifyToggleOn(on.front());
    }
}

void ToggleGroup::Serialize(Archive& archive) { archive.Field("allowSwitchOff", _allowSwitchOff); }

void ToggleGroup::Start() { EnsureValidState(); }

} // namespace engine::ui
