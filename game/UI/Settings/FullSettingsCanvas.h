#pragma once
// The settings screen opened from the lobby. Back (menu "Cancel" or the back
// button) writes the current page's settings, then fades to the lobby from the
// main page; from the video page with unapplied changes it asks whether to apply
// them (closing the question drops them); from any other page it shows the main one.
//
// Designer fields: those of UIPanelController, "_backButton" (path), "_confirmationPopup"
// (popup template), "_videoConfirmationText" (ConfirmationPopupTexts).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"
#include "game/UI/Settings/UIPanelController.h"

namespace engine::ui {
class Button;
class CanvasGroup;
} // namespace engine::ui

namespace virel {

class FullSettingsCanvas : public UIPanelController {
public:
    void OnNavigateBack() override;
    void InitialiseOnce() override;
    void OnApplyVideo();

    engine::ui::CanvasGroup* canvasGroup() const { return _canvasGroup.get(); }
    void SetCanvasGroup(engine::ui::CanvasGroup* group) { _canvasGroup = engine::Ref<engine::ui::CanvasGroup>(group); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::ui::Button> _backButton;
    std::string _backButtonPath;
    std::string _confirmationPopup;
    ConfirmationPopupTexts _videoConfirmationText;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Subscription _backClick;
};

} // namespace virel
