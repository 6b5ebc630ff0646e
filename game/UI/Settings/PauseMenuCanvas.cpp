/*
 * Holds the game paused while the menu is shown and decides where back and unpause lead. Show
 * acquires the pause request and listens for the unpause action; Hide and OnDestroy undo both.
 * Both ways out end in ReturnToPreviousCanvas, which picks the next screen from the match state.
 */
#include "game/UI/Settings/PauseMenuCanvas.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Button.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PauseMenuCanvas);

void PauseMenuCanvas::Serialize(engine::Archive& archive) {
    UIPanelController::Serialize(archive);
    archive.Field("_closeButton", _closeButtonPath);
}

void PauseMenuCanvas::Awake() {
    UIPanelController::Awake();
    _closeButton = ResolveDesignerRef<engine::ui::Button>(*this, _closeButtonPath, "_closeButton");
}

void PauseMenuCanvas::InitialiseOnce() {
    UIPanelController::InitialiseOnce();
    if (_closeButton) {
        _closeClick = _closeButton->onClick().Subscribe([this] { OnNavigateBack(); });
    }
}

void PauseMenuCanvas::Show() {
    UIPanelController::Show();
    _pause.Acquire();
    // Drops a subscription left from an earlier Show, even when no input actions are available to
    // replace it.
    _unpause.Reset();
    if (VirelInputActions* actions = VirelInput::Actions()) {
        if (engine::InputAction* unpause = actions->Menu().Unpause()) {
            _unpause = unpause->performed().Subscribe(
                [this](const engine::InputAction::CallbackContext&) { OnUnpausePressed(); });
        }
    }
}

void PauseMenuCanvas::Hide() {
    _unpause.Reset();
    UIPanelController::Hide();
    _pause.Release();
}

// The canvas can be destroyed while shown, without Hide, so the pause is released here as well.
void PauseMenuCanvas::OnDestroy() {
    _unpause.Reset();
    _closeClick.Reset();
    _pause.Release();
    UIPanelController::OnDestroy();
}

void PauseMenuCanvas::OnNavigateBack() {
    // Read once, before the back handler runs, so the test below judges the panel the player was
    // on. From Audio, the first back shows Main and the second leaves the menu.
    SettingsPanel* current = CurrentPanel();
    if (current != nullptr) {
        current->OnBackButtonPressed();
    }
    if (current == nullptr || current == MainPanel()) {
        ReturnToPreviousCanvas();
    } else {
        ShowPanel(SettingsPanel::PanelType::Main);
    }
}

void PauseMenuCanvas::OnUnpausePressed() {
    // The action can fire while the menu lacks focus; such a press must not close it.
    if (!VirelInput::MenuHasFocus()) {
        return;
    }
    // Called for its saving of the settings, which are not tied to a panel, so the main one serves
    // even when a sub-panel is open.
    if (SettingsPanel* main = MainPanel()) {
        main->OnBackButtonPressed();
    }
    ReturnToPreviousCanvas();
}

void PauseMenuCanvas::ReturnToPreviousCanvas() {
    CanvasManager* canvases = kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance()
                                                                         : nullptr;
    if (canvases == nullptr) {
        // Hiding directly still releases the pause when there is no manager to switch screens.
        Hide();
        return;
    }
    // False without a match manager as well as during Intro, so both cases lead to the intro
    // screen.
    const bool started = kestrel::Service<MatchManager>::IsValid() &&
                         kestrel::Service<MatchManager>::Instance()->CurrentState() != MatchManager::State::Intro;
    if (started) {
        canvases->ShowMatchHud();
    } else {
        canvases->ShowMatchIntroScreen();
    }
    if (canvases->CurrentScreenCanvas() == this) {
        canvases->Hide();  // no screen to go back to: never stay paused
    }
}

} // namespace virel
