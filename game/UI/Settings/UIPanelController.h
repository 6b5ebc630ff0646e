#pragma once
// A screen made of settings panels, one visible at a time. Every showing opens
// on the main panel, whatever was current when the screen was last hidden;
// ShowPanel switches to the first panel of a type in designer order.
//
// Designer fields: those of GameScreenCanvas, "_allPanels" (paths to SettingsPanel objects).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class UIPanelController : public GameScreenCanvas {
public:
    void Show() override;
    // In gamepad mode, back on the main panel: the main panel's button that opened the panel just left.
    engine::GameObject* GetGamepadNavigationObjectToSelect() override;
    virtual void InitialiseOnce();

    void ShowPanel(SettingsPanel::PanelType panelToShow);
    void HideAllPanelsExceptMain();

    SettingsPanel* CurrentPanel() const { return _currPanel.get(); }
    SettingsPanel* PreviousPanel() const { return _prevPanel.get(); }
    SettingsPanel* MainPanel() const { return _mainPanel.get(); }
    const std::vector<engine::Ref<SettingsPanel>>& AllPanels() const { return _allPanels; }
    // The panel of that type that ShowPanel would show; null when there is none.
    SettingsPanel* FindPanel(SettingsPanel::PanelType type) const;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    std::vector<engine::Ref<SettingsPanel>> _allPanels;
    engine::Ref<SettingsPanel> _mainPanel;
    engine::Ref<SettingsPanel> _currPanel;
    engine::Ref<SettingsPanel> _prevPanel;
    bool _initialised = false;
    std::vector<std::string> _allPanelPaths;
};

} // namespace virel
