#pragma once
// The service that owns every full-screen view and shows exactly one at a time:
// showing a screen hides the one before, and nothing stacks. Application states
// and the match's events choose the screen; the menu "Cancel" action reaches the
// current screen's back navigation while a menu has focus. It is the parent of
// every popup made through ShowCustomPopup, and hands out the designer assets
// that screens read.
//
// It lives in the scene "CanvasManager" (loaded additively by CanvasLoader) and
// keeps its object across scene loads, so its listeners are persistent ones.
//
// Designer fields: one path per screen from the manager's object ("_lobbyCanvas",
// "_runLostCanvas", "_matchHudCanvas", "_pauseMenuCanvas", "_narrativeCanvas",
// "_matchProfileCanvas", "_loadingScreenCanvas", "_matchIntroCanvas",
// "_characterProgressCanvas", "_challengeListCanvas", "_challengeSummaryCanvas",
// "_challengeMapOverviewCanvas", "_matchSummaryCanvas", "_fullSettingsCanvas"),
// "_conflictAlertPopup" (template name) and the asset names "AbilityDefinitions",
// "MemoriaDefinitions", "MasteryDefinitions", "AccessibilitySettings", "CharacterDefinitions".
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/UI/Manager/GameScreenCanvas.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"
#include "kestrel/core/Service.h"

namespace virel {

class AbilityDefinitions;
struct AccessibilitySettings;
class CharacterDefinitionList;
class MasteryDefinitions;
class MemoriaDefinitions;

class CanvasManager : public kestrel::Service<CanvasManager> {
public:
    static constexpr const char* kSceneName = "CanvasManager";

    // Raised after ShowCanvas showed a screen.
    engine::Event<GameScreenCanvas*> OnCanvasShown;

    // The only way to change the current screen; null hides the current one. Ignored while
    // BlockCanvasChanges is set. Showing the current screen again hides and re-shows it.
    void ShowCanvas(GameScreenCanvas* screen);
    // Hides the current screen, if any, and leaves none current.
    void Hide();

    void ShowLoadingScreen() { ShowCanvas(_loadingScreenCanvas.get()); }
    void ShowLobby() { ShowCanvas(_lobbyCanvas.get()); }
    void ShowMatchSummary() { ShowCanvas(_matchSummaryCanvas.get()); }
    void ShowRunLost() { ShowCanvas(_runLostCanvas.get()); }
    void ShowChallengeSummary() { ShowCanvas(_challengeSummaryCanvas.get()); }
    void ShowChallengeList() { ShowCanvas(_challengeListCanvas.get()); }
    void ShowFullSettings() { ShowCanvas(_fullSettingsCanvas.get()); }
    void ShowCharacterProgress() { ShowCanvas(_characterProgressCanvas.get()); }
    void ShowNarrativeCanvas() { ShowCanvas(_narrativeCanvas.get()); }
    void ShowMatchIntroScreen() { ShowCanvas(_matchIntroCanvas.get()); }
    void ShowChallengeMapOverview() { ShowCanvas(_challengeMapOverviewCanvas.get()); }
    void ShowMatchHud() { ShowCanvas(_matchHudCanvas.get()); }
    void ShowPauseMenu() { ShowCanvas(_pauseMenuCanvas.get()); }
    void ShowMatchProfileCanvas() { ShowCanvas(_matchProfileCanvas.get()); }
    // The profile closes back to whatever its opener shows next instead of the match HUD.
    void ShowMatchProfileCanvasAsPopup();

    // A copy of the popup template under the manager's object, with `onClose` (may be empty) as its
    // close callback. Null, logged, when the template does not exist or holds no T.
    template <typename T>
    T* ShowCustomPopup(std::string_view templateName, std::function<void()> onClose) {
        engine::GameObject* copy = InstantiatePopup(templateName);
        if (copy == nullptr) {
            return nullptr;
        }
        T* popup = copy->GetComponent<T>();
        if (popup == nullptr) {
            DiscardPopup(copy, templateName);
            return nullptr;
        }
        popup->RegisterCloseEvent(std::move(onClose));
        return popup;
    }

    GameScreenCanvas* CurrentScreenCanvas() const { return _currentScreenCanvas.get(); }
    GameScreenCanvas* MatchHudCanvas() const { return _matchHudCanvas.get(); }
    GameScreenCanvas* NarrativeCanvas() const { return _narrativeCanvas.get(); }
    GameScreenCanvas* LobbyCanvas() const { return _lobbyCanvas.get(); }
    GameScreenCanvas* FullSettingsCanvas() const { return _fullSettingsCanvas.get(); }
    GameScreenCanvas* PauseMenuCanvas() const { return _pauseMenuCanvas.get(); }
    GameScreenCanvas* LoadingScreenCanvas() const { return _loadingScreenCanvas.get(); }
    GameScreenCanvas* MatchIntroCanvas() const { return _matchIntroCanvas.get(); }
    GameScreenCanvas* ChallengeMapOverviewCanvas() const { return _challengeMapOverviewCanvas.get(); }
    GameScreenCanvas* MatchSummaryCanvas() const { return _matchSummaryCanvas.get(); }
    GameScreenCanvas* RunLostCanvas() const { return _runLostCanvas.get(); }
    GameScreenCanvas* ChallengeListCanvas() const { return _challengeListCanvas.get(); }
    GameScreenCanvas* ChallengeSummaryCanvas() const { return _challengeSummaryCanvas.get(); }
    GameScreenCanvas* MatchProfileCanvas() const { return _matchProfileCanvas.get(); }
    // The save-conflict popup's template name. A conflict found outside the loading screen, the lobby
    // and the slide show shows it, unless the cloud copy cannot be read: the local copy is then kept.
    const std::string& ConflictAlertPopup() const { return _conflictAlertPopup; }

    const virel::AbilityDefinitions* AbilityDefinitions() const { return _abilityDefinitions.get(); }
    void SetAbilityDefinitions(std::shared_ptr<virel::AbilityDefinitions> value);
    const virel::MemoriaDefinitions* MemoriaDefinitions() const { return _memoriaDefinitions.get(); }
    void SetMemoriaDefinitions(std::shared_ptr<virel::MemoriaDefinitions> value);
    const virel::MasteryDefinitions* MasteryDefinitions() const { return _masteryDefinitions.get(); }
    void SetMasteryDefinitions(std::shared_ptr<virel::MasteryDefinitions> value);
    // Never null: the record defaults when no asset is named.
    const virel::AccessibilitySettings* AccessibilitySettings() const { return _accessibilitySettings.get(); }
    void SetAccessibilitySettings(std::shared_ptr<virel::AccessibilitySettings> value);
    const CharacterDefinitionList* CharacterDefinitions() const { return _characterDefinitions.get(); }
    void SetCharacterDefinitions(std::shared_ptr<CharacterDefinitionList> value);

    bool BlockCanvasChanges() const { return _blockCanvasChanges; }
    void SetBlockCanvasChanges(bool value) { _blockCanvasChanges = value; }

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnDestroy() override;

protected:
    void Register() override;

private:
    engine::Routine CatchUpWithRunningMatch();
    engine::GameObject* InstantiatePopup(std::string_view templateName);
    void DiscardPopup(engine::GameObject* copy, std::string_view templateName);
    void ResolveScreens();
    void HandleStateEnter(GameStateManager::ApplicationState state);
    void HandleMatchStarted();
    void HandleCancel();
    void HandleInputDeviceModeChanged();
    void HandleConflictDetected();

    engine::Ref<GameScreenCanvas> _lobbyCanvas;
    engine::Ref<GameScreenCanvas> _runLostCanvas;
    engine::Ref<GameScreenCanvas> _matchHudCanvas;
    engine::Ref<GameScreenCanvas> _pauseMenuCanvas;
    engine::Ref<GameScreenCanvas> _narrativeCanvas;
    engine::Ref<GameScreenCanvas> _matchProfileCanvas;
    engine::Ref<GameScreenCanvas> _loadingScreenCanvas;
    engine::Ref<GameScreenCanvas> _matchIntroCanvas;
    engine::Ref<GameScreenCanvas> _characterProgressCanvas;
    engine::Ref<GameScreenCanvas> _challengeListCanvas;
    engine::Ref<GameScreenCanvas> _challengeSummaryCanvas;
    engine::Ref<GameScreenCanvas> _challengeMapOverviewCanvas;
    engine::Ref<GameScreenCanvas> _matchSummaryCanvas;
    engine::Ref<GameScreenCanvas> _fullSettingsCanvas;
    std::string _conflictAlertPopup;
    std::shared_ptr<virel::AbilityDefinitions> _abilityDefinitions;
    std::shared_ptr<virel::MemoriaDefinitions> _memoriaDefinitions;
    std::shared_ptr<virel::MasteryDefinitions> _masteryDefinitions;
    std::shared_ptr<virel::AccessibilitySettings> _accessibilitySettings;
    std::shared_ptr<CharacterDefinitionList> _characterDefinitions;
    engine::Ref<GameScreenCanvas> _currentScreenCanvas;
    bool _blockCanvasChanges = false;

    // Designer data, read before the object wakes.
    std::string _screenPaths[14];
    std::string _abilityDefinitionsAsset;
    std::string _memoriaDefinitionsAsset;
    std::string _masteryDefinitionsAsset;
    std::string _accessibilitySettingsAsset;
    std::string _characterDefinitionsAsset;

    engine::SubscriptionList _subscriptions;
    engine::Subscription _stateEnterSubscription;
    engine::Subscription _conflictSubscription;
};

} // namespace virel
