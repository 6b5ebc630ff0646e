#pragma once
// The in-match pause menu: a panel screen that holds one pause request of the
// game-speed service exactly while it is shown (however it is left), offers the
// audio, video, gameplay and controller panels and quitting the match. Back
// (menu "Cancel" or the close button) leaves a sub-panel for the main one and the
// main one for the screen before; "Unpause" goes straight back, writing the settings.
//
// Designer fields: those of UIPanelController, "_closeButton" (path to a button).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/Core/Managers/PauseRequest.h"
#include "game/UI/Settings/UIPanelController.h"

namespace engine::ui {
class Button;
}

namespace virel {

class PauseMenuCanvas : public UIPanelController {
public:
    void Show() override;
    void Hide() override;
    void OnNavigateBack() override;
    void InitialiseOnce() override;

    // The match HUD once the match has started, the match intro screen before.
    void ReturnToPreviousCanvas();
    void OnUnpausePressed();

    bool HoldsPause() const { return _pause.IsHeld(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::ui::Button> _closeButton;
    std::string _closeButtonPath;
    PauseRequest _pause;
    engine::Subscription _unpause;
    engine::Subscription _closeClick;
};

} // namespace virel
