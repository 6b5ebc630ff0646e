#pragma once
// The connected gamepad's button layout: exactly one family's picture is shown.
//
// Designer fields: those of SettingsPanel, "_switchGroup", "_xboxGroup", "_playstationGroup" (paths).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class GamepadDiagramPanel : public SettingsPanel {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;

private:
    engine::Ref<engine::GameObject> _switchGroup;
    engine::Ref<engine::GameObject> _xboxGroup;
    engine::Ref<engine::GameObject> _playstationGroup;
    std::string _paths[3];
};

} // namespace virel
