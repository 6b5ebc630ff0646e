/*
 * Routes each button of the page to the panel it names, and quits the application after a
 * confirmation. The base InitialiseOnce fills the button array that the wiring loop walks, so it
 * has to run first. The quit button is resolved separately in Awake from its serialized path.
 */
#include "game/UI/Settings/MainSettingsPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/io/Application.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MainSettingsPanel);

void MainSettingsPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    archive.Field("_quitGameButton", _quitGameButtonPath);
    archive.Field("_confirmationPopup", _confirmationPopup);
    archive.Field("_quitConfirmationText", _quitConfirmationText);
}

void MainSettingsPanel::Awake() {
    SettingsPanel::Awake();
    _quitGameButton = ResolveDesignerRef<SettingsUIButton>(*this, _quitGameButtonPath, "_quitGameButton");
}

void MainSettingsPanel::InitialiseOnce() {
    SettingsPanel::InitialiseOnce();
    for (const engine::Ref<SettingsUIButton>& button : _buttons) {
        if (button) {
            _listeners += button->OnButtonPressed.Subscribe([this](SettingsUIButton* pressed) { OnButtonPressed(pressed); });
        }
    }
    // Left null when the path gave no button; the page then works without a way to quit.
    if (_quitGameButton) {
        _listeners += _quitGameButton->OnButtonPressed.Subscribe(
            [this](SettingsUIButton* pressed) { OnQuitButtonPressed(pressed); });
    }
}

void MainSettingsPanel::OnDestroy() {
    // Ends the subscriptions, whose lambdas point at this panel, before the base tears down.
    _listeners.Clear();
    SettingsPanel::OnDestroy();
}

void MainSettingsPanel::OnButtonPressed(SettingsUIButton* button) {
    if (button != nullptr) {
        // The target comes from the button's own data, so a new page needs no code here. Without a
        // parent controller the call does nothing.
        ShowNextPanel(button->NextPanel());
    }
}

void MainSettingsPanel::OnQuitButtonPressed(SettingsUIButton*) {
    // The lambda may hold a plain this because AskToConfirm checks that the panel still lives
    // before running it.
    AskToConfirm(_confirmationPopup, _quitConfirmationText, [this] { OnConfirmQuit(); });
}

void MainSettingsPanel::OnConfirmQuit() { engine::Application::Quit(); }

} // namespace virel
