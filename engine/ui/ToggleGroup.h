#pragma once
// At most one of its toggles is on; unless `allowSwitchOff`, exactly one is
// once any toggle is registered (the first, when none was on).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle off (telling their listeners).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Switches the first toggle on when switching off is not allowed and none is on.
    void EnsureValidState();

    // "allowSwitchOff".
    void Serialize(Archive& archive) override;
    void Start() override;

private:
    std::vector<Ref<Toggle>> _toggles;
    bool _allowSwitchOff = false;
};

} // namespace engine::ui
