/*
 * Sends the pause page's buttons to their sub-panels and leaves the match for the lobby once the
 * player confirms. Five button paths are read by Serialize, resolved in Awake and subscribed in
 * InitialiseOnce, with one shared index order for names, paths and references. Quitting runs from
 * OnClickQuitMatch through the popup to OnConfirmQuit.
 */
#include "game/UI/Settings/PauseMainPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PauseMainPanel);

namespace {
// The order is shared with _paths and with the slots array in Awake: index 3 is the gameplay
// button in all three. Changing one alone would resolve a path into the wrong member.
constexpr const char* kButtonFields[5] = {"_quitMatchButton", "_audioButton", "_videoButton", "_gamePlayButton",
                                          "_controllerDiagramButton"};
}

void PauseMainPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    for (int i = 0; i < 5; ++i) {
        archive.Field(kButtonFields[i], _paths[i]);
    }
    archive.Field("_confirmationPopup", _confirmationPopup);
    archive.Field("_confirmationLocale", _confirmationLocale);
}

void PauseMainPanel::Awake() {
    SettingsPanel::Awake();
    // Pointers to the named members let one loop fill them by index.
    engine::Ref<SettingsUIButton>* slots[5] = {&_quitMatchButton, &_audioButton, &_videoButton, &_gamePlayButton,
                                               &_controllerDiagramButton};
    for (int i = 0; i < 5; ++i) {
        *slots[i] = ResolveDesignerRef<SettingsUIButton>(*this, _paths[i], kButtonFields[i]);
    }
}

void PauseMainPanel::InitialiseOnce() {
    SettingsPanel::InitialiseOnce();
    if (_quitMatchButton) {
        _listeners += _quitMatchButton->OnButtonPressed.Subscribe([this](SettingsUIButton*) { OnClickQuitMatch(); });
    }
    // Quit is left out because it has its own handler. Buttons that did not resolve appear as null
    // and are skipped.
    for (SettingsUIButton* button : {_audioButton.get(), _videoButton.get(), _gamePlayButton.get(),
                                     _controllerDiagramButton.get()}) {
        if (button != nullptr) {
            _listeners += button->OnButtonPressed.Subscribe([this](SettingsUIButton* pressed) { ShowPanel(pressed); });
        }
    }
}

void PauseMainPanel::OnDestroy() {
    _listeners.Clear();
    SettingsPanel::OnDestroy();
}

void PauseMainPanel::ShowPanel(SettingsUIButton* button) {
    if (button != nullptr) {
        ShowNextPanel(button->NextPanel());
    }
}

void PauseMainPanel::OnClickQuitMatch() {
    if (_quitMatchButton) {
        // Done before the popup opens, so the parent screen can return the selection to the quit
        // button if the player declines.
        SaveSelection(_quitMatchButton->gameObject());
    }
    AskToConfirm(_confirmationPopup, _confirmationLocale, [this] { OnConfirmQuit(); });
}

void PauseMainPanel::OnConfirmQuit() {
    // The reload comes before the lobby is shown, so the lobby does not start from progress held
    // only in memory. Without the save service the player still leaves the match.
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->ReloadSaveFromDisk();
    }
    GoToLobby();
}

} // namespace virel
