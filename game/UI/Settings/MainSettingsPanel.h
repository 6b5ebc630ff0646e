#pragma once
// The lobby settings screen's main page: every button opens the page its
// NextPanel names; the quit button (optional) asks first and then quits the game.
//
// Designer fields: those of SettingsPanel, "_quitGameButton" (path), "_confirmationPopup"
// (popup template), "_quitConfirmationText" (ConfirmationPopupTexts).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class SettingsUIButton;

class MainSettingsPanel : public SettingsPanel {
public:
    void InitialiseOnce() override;
    void OnButtonPressed(SettingsUIButton* button);
    void OnQuitButtonPressed(SettingsUIButton* button);
    void OnConfirmQuit();

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<SettingsUIButton> _quitGameButton;
    std::string _quitGameButtonPath;
    std::string _confirmationPopup;
    ConfirmationPopupTexts _quitConfirmationText;
    engine::SubscriptionList _listeners;
};

} // namespace virel
