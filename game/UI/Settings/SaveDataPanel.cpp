/*
 * Resets the save game after a confirmation and brings the player back to the lobby. The delete
 * button, resolved in Awake and subscribed on first show, only opens the question; the work
 * happens in OnConfirmDelete, where the order of reset, lobby and next-step check matters.
 */
#include "game/UI/Settings/SaveDataPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/LobbyFlowHandler.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SaveDataPanel);

void SaveDataPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    archive.Field("_deleteSaveGameButton", _deletePath);
    archive.Field("_confirmationPopup", _confirmationPopup);
    archive.Field("_confirmationLocale", _confirmationLocale);
}

void SaveDataPanel::Awake() {
    SettingsPanel::Awake();
    _deleteSaveGameButton = ResolveDesignerRef<SettingsUIButton>(*this, _deletePath, "_deleteSaveGameButton");
}

void SaveDataPanel::InitialiseOnce() {
    SettingsPanel::InitialiseOnce();
    // An unresolved button leaves the page without a delete action rather than failing.
    if (_deleteSaveGameButton) {
        _listeners += _deleteSaveGameButton->OnButtonPressed.Subscribe(
            [this](SettingsUIButton* button) { OnDeleteButtonPressed(button); });
    }
}

void SaveDataPanel::OnDestroy() {
    // The subscribed lambda uses this, so it goes before the base clean-up.
    _listeners.Clear();
    SettingsPanel::OnDestroy();
}

void SaveDataPanel::OnDeleteButtonPressed(SettingsUIButton*) {
    // Nothing is deleted yet: if the popup cannot be shown, OnConfirmDelete is not run.
    AskToConfirm(_confirmationPopup, _confirmationLocale, [this] { OnConfirmDelete(); });
}

void SaveDataPanel::OnConfirmDelete() {
    // The reset comes first so that the lobby and its flow see the fresh record. Each service is
    // checked on its own, so a missing one skips just its own step.
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->ResetSaveGame();
    }
    if (kestrel::Service<CanvasManager>::IsValid()) {
        kestrel::Service<CanvasManager>::Instance()->ShowLobby();
    }
    // With the progress gone, the lobby's flow sends the player into the tutorial run.
    if (LobbyFlowHandler* flow = engine::FindObjectOfType<LobbyFlowHandler>()) {
        // Runs after ShowLobby, since the flow may move the player on from the lobby screen.
        flow->CheckNextStep();
    } else {
        VirelLog::Error("SaveDataPanel: no LobbyFlowHandler in the loaded scenes; the lobby stays shown");
    }
}

} // namespace virel
