/*
 * Switches between panels by type and remembers the current and the previous one. Show clears the
 * current panel, wakes the screen, runs the one-time setup, hides every panel and then goes
 * through ShowPanel to the main one. The remembered pair lets gamepad selection return to the
 * button that led to the panel just left.
 */
#include "game/UI/Settings/UIPanelController.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Utils/DesignerRef.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UIPanelController);

void UIPanelController::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_allPanels", _allPanelPaths);
}

void UIPanelController::Awake() {
    GameScreenCanvas::Awake();
    _allPanels.clear();
    for (const std::string& path : _allPanelPaths) {
        _allPanels.push_back(ResolveDesignerRef<SettingsPanel>(*this, path, "_allPanels"));
    }
}

void UIPanelController::InitialiseOnce() {
    _mainPanel = engine::Ref<SettingsPanel>(FindPanel(SettingsPanel::PanelType::Main));
}

SettingsPanel* UIPanelController::FindPanel(SettingsPanel::PanelType type) const {
    for (const engine::Ref<SettingsPanel>& panel : _allPanels) {
        // Entries can be empty, so each is checked before use; with two panels of one type, the
        // earlier wins.
        if (panel && panel->Type() == type) {
            return panel.get();
        }
    }
    return nullptr;
}

void UIPanelController::Show() {
    // Without this, reopening the screen while the main panel was current would hide that panel
    // below, and ShowPanel would then return early as if it were still showing.
    _currPanel.reset();
    // Shown first: the screen's components wake when its object first becomes active.
    GameScreenCanvas::Show();
    // Comes after the base Show because the lookup needs the _allPanels that Awake fills.
    if (!_initialised) {
        _initialised = true;
        InitialiseOnce();
    }
    HideAllPanelsExceptMain();
}

void UIPanelController::HideAllPanelsExceptMain() {
    for (const engine::Ref<SettingsPanel>& panel : _allPanels) {
        if (panel) {
            panel->Hide();
        }
    }
    ShowPanel(SettingsPanel::PanelType::Main);
}

void UIPanelController::ShowPanel(SettingsPanel::PanelType panelToShow) {
    if (_currPanel && _currPanel->Type() == panelToShow) {
        return;
    }
    if (_currPanel) {
        _currPanel->Hide();
    }
    _prevPanel = _currPanel;
    if (SettingsPanel* next = FindPanel(panelToShow)) {
        _currPanel = engine::Ref<SettingsPanel>(next);
        next->Show();
    }
    // Both panel references must be up to date by now, since GetGamepadNavigationObjectToSelect
    // compares them.
    RefreshSelection();
}

engine::GameObject* UIPanelController::GetGamepadNavigationObjectToSelect() {
    // Right after Show there is no previous panel, so the base class chooses the selection.
    if (_prevPanel && _currPanel && _currPanel.get() == _mainPanel.get()) {
        for (const engine::Ref<SettingsUIButton>& button : _mainPanel->Buttons()) {
            if (button && button->NextPanel() == _prevPanel->Type()) {
                return button->gameObject();
            }
        }
    }
    return GameScreenCanvas::GetGamepadNavigationObjectToSelect();
}

} // namespace virel
