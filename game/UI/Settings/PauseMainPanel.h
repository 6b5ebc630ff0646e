#pragma once
// The pause menu's main page: buttons to the audio, gameplay and (when laid out)
// video and controller pages, and quitting the match behind a question. Quitting
// re-reads the save from storage (what lived only in memory is dropped) and goes
// to the lobby.
//
// Designer fields: those of SettingsPanel, "_quitMatchButton", "_audioButton",
// "_videoButton", "_gamePlayButton", "_controllerDiagramButton" (paths to
// SettingsUIButtons; video and controller optional), "_confirmationPopup" (popup
// template), "_confirmationLocale" (ConfirmationPopupTexts).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class SettingsUIButton;

class PauseMainPanel : public SettingsPanel {
public:
    void InitialiseOnce() override;
    void OnClickQuitMatch();
    void OnConfirmQuit();
    void ShowPanel(SettingsUIButton* button);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<SettingsUIButton> _quitMatchButton;
    engine::Ref<SettingsUIButton> _audioButton;
    engine::Ref<SettingsUIButton> _videoButton;
    engine::Ref<SettingsUIButton> _gamePlayButton;
    engine::Ref<SettingsUIButton> _controllerDiagramButton;
    std::string _confirmationPopup;
    ConfirmationPopupTexts _confirmationLocale;
    std::string _paths[5];
    engine::SubscriptionList _listeners;
};

} // namespace virel
