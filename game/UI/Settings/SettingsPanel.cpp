/*
 * Gives settings pages their life cycle and shared actions. Show activates the object and, the
 * first time, runs InitialiseOnce, which finds the parent controller and gathers the buttons; page
 * changes and remembered selections then go through that controller. Calls to managers are guarded
 * by validity checks, so a page without them loses the action but keeps running.
 */
#include "game/UI/Settings/SettingsPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/ScrollRect.h"
#include "game/Audio/AudioManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Settings/UIPanelController.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SettingsPanel);

void SettingsPanel::Serialize(engine::Archive& archive) {
    archive.Field("Type", _type);
    archive.Field("_scrollRect", _scrollRectPath);
    archive.Field("_backButtonSound", _backButtonSound);
}

void SettingsPanel::Awake() {
    _scrollRect = ResolveDesignerRef<engine::ui::ScrollRect>(*this, _scrollRectPath, "_scrollRect");
}

void SettingsPanel::InitialiseOnce() {
    // Looked up on the first show, not in Awake; until then, or with no controller above,
    // ShowNextPanel and SaveSelection do nothing.
    _parentPanelController = engine::Ref<UIPanelController>(gameObject()->GetComponentInParent<UIPanelController>(true));
    PopulateButtonsArray();
}

void SettingsPanel::Show() {
    // Active first: the panel's controls wake when its object first becomes active.
    gameObject()->SetActive(true);
    if (!_initialised) {
        // Set before the call, so a Show made from within InitialiseOnce cannot start it again and
        // subscribe the buttons twice.
        _initialised = true;
        InitialiseOnce();
    }
}

void SettingsPanel::Hide() { gameObject()->SetActive(false); }

void SettingsPanel::OnBackButtonPressed() {
    SaveSettings(true);
    // The first ! binds tighter than ==, so this asks whether the sound is valid: a valid one
    // gives (!true) == false, which is true, and it plays.
    if (!_backButtonSound.IsValid() == false && kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlaySpecificEvent(_backButtonSound);
    }
}

void SettingsPanel::ShowNextPanel(PanelType next) {
    if (UIPanelController* controller = _parentPanelController.get()) {
        controller->ShowPanel(next);
    }
}

void SettingsPanel::PopulateButtonsArray() {
    // Cleared first so that a panel which adds buttons later can call this again without
    // duplicates.
    _buttons.clear();
    for (SettingsUIButton* button : gameObject()->GetComponentsInChildren<SettingsUIButton>(true)) {
        _buttons.emplace_back(button);
    }
}

void SettingsPanel::SaveSelection(engine::GameObject* selection) {
    if (UIPanelController* controller = _parentPanelController.get()) {
        controller->SaveSelection(selection);
    }
}

void SettingsPanel::SaveSettings(bool savePlayerSettings) { SettingsPref::Save(savePlayerSettings); }

void SettingsPanel::GoToLobby() {
    if (kestrel::Service<GameStateManager>::IsValid()) {
        kestrel::Service<GameStateManager>::Instance()->ShowLobbyScreen();
    }
}

void SettingsPanel::AskToConfirm(const std::string& popup, const ConfirmationPopupTexts& texts,
                                 std::function<void()> onConfirm) {
    if (!kestrel::Service<CanvasManager>::IsValid()) {
        return;
    }
    // A reference rather than a bare pointer, because the popup can outlive the panel; the
    // callback tests it before running onConfirm.
    engine::Ref<SettingsPanel> self(this);
    // A null result means no popup was made, so onConfirm is dropped unrun and the action counts
    // as not confirmed.
    if (ConfirmationPopup* shown =
            kestrel::Service<CanvasManager>::Instance()->ShowCustomPopup<ConfirmationPopup>(popup, nullptr)) {
        shown->SetupConfirmButton(
            [self, onConfirm = std::move(onConfirm)] {
                if (self) {
                    onConfirm();
                }
            },
            texts, true, false);
    }
}

} // namespace virel
