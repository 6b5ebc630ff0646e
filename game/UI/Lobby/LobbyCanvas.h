#pragma once
// The main menu, the screen of the Lobby state: continue the run, start a new
// story or nightmare run (asking first when that replaces a run), the challenge
// list once the game is finished, the settings and quit. A save conflict is
// settled before any run starts; a save of a newer version blocks it behind a
// quit-only notice. It owns the lobby's notices and runs them at each refresh.
//
// Designer fields: "_confirmationPopupTemplate" (template name), "_futureSaveGamePopupTexts",
// "_nightmarePopupTexts", "_dreamPopupTexts" (confirmation texts), "_stopBgMusicEvent"
// (audio event), "_challengeDefinitions" (asset name), "_notificationPopupHandler" (path).
// Its buttons are made when it wakes.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "game/UI/Popups/ConfirmationPopupTexts.h"

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class Image;
} // namespace ui
} // namespace engine

namespace virel {

class ChallengeDefinitions;
class NotificationPopupHandler;
class UIButton;

class LobbyCanvas : public GameScreenCanvas {
public:
    static constexpr float kButtonFadeSeconds = 0.5f;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    engine::GameObject* GetGamepadNavigationObjectToSelect() override;

    void RefreshLobbyButtons();
    void RefreshChallenges();
    void OnContinuePressed();
    void OnStartPressed();
    void OnStartNightmarePressed();
    void OnChallengesPressed();
    void OnSettingsPressed();
    void OnQuitPressed();

    UIButton* ContinueButton() const { return _continueButton.get(); }
    UIButton* StartButton() const { return _startButton.get(); }
    UIButton* StartNightmareButton() const { return _startNightmareButton.get(); }
    UIButton* ContinueNightmareButton() const { return _continueNightmareButton.get(); }
    UIButton* ChallengesButton() const { return _challengesButton.get(); }
    UIButton* SettingsButton() const { return _settingsButton.get(); }
    UIButton* QuitButton() const { return _quitButton.get(); }
    engine::GameObject* ChallengePip() const { return _challangePip.get(); }
    NotificationPopupHandler* Notices() const { return _notificationPopupHandler.get(); }
    engine::ui::CanvasGroup* ButtonsCanvasGroup() const { return _buttonsCanvasGroup.get(); }

private:
    void BuildWidgets();
    const virel::ChallengeDefinitions& Challenges();
    void Refresh();
    // Settles a save conflict before `next`: the player's choice, or the device copy when the cloud's is unreadable.
    void ConflictGate(std::function<void()> next);
    void Continue();
    void NewRun(bool nightmare);
    void GoOnWithNewRun(bool nightmare);
    void LeaveLobby();
    engine::Routine FadeButtonsOut();
    void ShowConfirmation(const ConfirmationPopupTexts& texts, std::function<void()> onConfirm);
    void ShowFutureSavePopup();

    engine::Ref<UIButton> _continueButton;
    engine::Ref<UIButton> _startButton;
    engine::Ref<UIButton> _startNightmareButton;
    engine::Ref<UIButton> _continueNightmareButton;
    engine::Ref<engine::ui::Image> _nightmareIcon;
    engine::Ref<UIButton> _challengesButton;
    engine::Ref<UIButton> _settingsButton;
    engine::Ref<UIButton> _quitButton;
    engine::Ref<engine::GameObject> _challangePip;
    engine::Ref<engine::ui::Image> _challengeIcon;
    engine::Ref<UIButton> _forceStartNewRun;
    engine::Ref<UIButton> _forceStartNewNightmare;
    std::string _challengeDefinitionsAsset;
    std::shared_ptr<virel::ChallengeDefinitions> _challengeDefinitions;
    engine::Ref<engine::ui::CanvasGroup> _buttonsCanvasGroup;
    engine::AudioEvent _stopBgMusicEvent;
    std::string _notificationPopupHandlerPath;
    engine::Ref<NotificationPopupHandler> _notificationPopupHandler;
    std::string _confirmationPopupTemplate;
    ConfirmationPopupTexts _futureSaveGamePopupTexts;
    ConfirmationPopupTexts _nightmarePopupTexts;
    ConfirmationPopupTexts _dreamPopupTexts;
    engine::Ref<engine::GameObject> _lastSelection;

    bool _built = false;
    engine::Subscription _accountChanged;
    engine::Coroutine _buttonFade;
};

} // namespace virel
