#include "game/UI/Manager/CanvasManager.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/InputAction.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/MasteryDefinitions.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Popups/ConflictAlertPopup.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Settings/AccessibilitySettings.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CanvasManager);

namespace {

constexpr const char* kScreenFields[14] = {
    "_lobbyCanvas",          "_runLostCanvas",          "_matchHudCanvas",          "_pauseMenuCanvas",
    "_narrativeCanvas",      "_matchProfileCanvas",     "_loadingScreenCanvas",     "_matchIntroCanvas",
    "_characterProgressCanvas", "_challengeListCanvas", "_challengeSummaryCanvas", "_challengeMapOverviewCanvas",
    "_matchSummaryCanvas",   "_fullSettingsCanvas"};

} // namespace

void CanvasManager::Serialize(engine::Archive& archive) {
    for (int i = 0; i < 14; ++i) {
        archive.Field(kScreenFields[i], _screenPaths[i]);
    }
    archive.Field("_conflictAlertPopup", _conflictAlertPopup);
    archive.Field("AbilityDefinitions", _abilityDefinitionsAsset);
    archive.Field("MemoriaDefinitions", _memoriaDefinitionsAsset);
    archive.Field("MasteryDefinitions", _masteryDefinitionsAsset);
    archive.Field("AccessibilitySettings", _accessibilitySettingsAsset);
    archive.Field("CharacterDefinitions", _characterDefinitionsAsset);
}

void CanvasManager::ResolveScreens() {
    engine::Ref<GameScreenCanvas>* slots[14] = {
        &_lobbyCanvas,          &_runLostCanvas,         &_matchHudCanvas,         &_pauseMenuCanvas,
        &_narrativeCanvas,      &_matchProfileCanvas,    &_loadingScreenCanvas,    &_matchIntroCanvas,
        &_characterProgressCanvas, &_challengeListCanvas, &_challengeSummaryCanvas, &_challengeMapOverviewCanvas,
        &_matchSummaryCanvas,   &_fullSettingsCanvas};
    for (int i = 0; i < 14; ++i) {
        if (_screenPaths[i].empty()) {
            continue;
        }
        engine::Transform* found = engine::UiPath::Resolve(transform(), _screenPaths[i]);
        GameScreenCanvas* screen = found != nullptr ? found->gameObject()->GetComponent<GameScreenCanvas>() : nullptr;
        if (screen == nullptr) {
            VirelLog::Error(std::string("CanvasManager: ") + kScreenFields[i] + " names '" + _screenPaths[i] +
                            "', which holds no screen");
            continue;
        }
        *slots[i] = engine::Ref<GameScreenCanvas>(screen);
    }
}

void CanvasManager::Register() {
    Service<CanvasManager>::Register();
    if (transform()->parent() == nullptr) {
        engine::DontDestroyOnLoad(gameObject());
    }
    if (!_abilityDefinitionsAsset.empty()) {
        _abilityDefinitions = AbilityDefinitions::Load(_abilityDefinitionsAsset);
    }
    if (!_memoriaDefinitionsAsset.empty()) {
        _memoriaDefinitions = MemoriaDefinitions::Load(_memoriaDefinitionsAsset);
    }
    if (!_masteryDefinitionsAsset.empty()) {
        _masteryDefinitions = MasteryDefinitions::Load(_masteryDefinitionsAsset);
    }
    if (!_characterDefinitionsAsset.empty()) {
        _characterDefinitions = CharacterDefinitionList::Load(_characterDefinitionsAsset);
    }
    _accessibilitySettings = std::make_shared<virel::AccessibilitySettings>(
        _accessibilitySettingsAsset.empty() ? virel::AccessibilitySettings()
                                            : virel::AccessibilitySettings::Load(_accessibilitySettingsAsset));

    ResolveScreens();
    for (GameScreenCanvas* screen :
         {_lobbyCanvas.get(), _runLostCanvas.get(), _matchHudCanvas.get(), _narrativeCanvas.get(),
          _matchProfileCanvas.get(), _loadingScreenCanvas.get(), _matchIntroCanvas.get(),
          _characterProgressCanvas.get(), _challengeListCanvas.get(), _matchSummaryCanvas.get(),
          _fullSettingsCanvas.get()}) {
        if (screen != nullptr) {
            screen->Hide();
        }
    }

    // The manager outlives every match, so its listeners survive the match scene's clean-up.
    _subscriptions += MatchManager::OnMatchSceneLoaded.SubscribePersistent([this](bool) { Hide(); });
    _subscriptions += MatchManager::OnMatchIntroStarted.SubscribePersistent([this] { ShowMatchIntroScreen(); });
    _subscriptions += MatchManager::OnChallengeIntroStarted.SubscribePersistent([this] { ShowChallengeMapOverview(); });
    _subscriptions += MatchManager::OnMatchStarted.SubscribePersistent([this](bool) { HandleMatchStarted(); });
    if (VirelInputActions* actions = VirelInput::Actions()) {
        if (engine::InputAction* cancel = actions->Menu().Cancel()) {
            _subscriptions += cancel->performed().SubscribePersistent(
                [this](const engine::InputAction::CallbackContext&) { HandleCancel(); });
        }
    }
    _subscriptions += VirelInput::InputDeviceModeChanged().SubscribePersistent([this] { HandleInputDeviceModeChanged(); });
}

void CanvasManager::Start() {
    if (kestrel::Service<GameStateManager>::IsValid()) {
        _stateEnterSubscription = kestrel::Service<GameStateManager>::Instance()->OnStateEnter.SubscribePersistent(
            [this](GameStateManager::ApplicationState state) { HandleStateEnter(state); });
    }
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        _conflictSubscription = kestrel::Service<SaveGameManager>::Instance()->OnConflictDetected.SubscribePersistent(
            [this] { HandleConflictDetected(); });
    }
    StartCoroutine(CatchUpWithRunningMatch());
}

engine::Routine CanvasManager::CatchUpWithRunningMatch() {
    // Loaded after a match that skipped its loadout had already started, the start event is gone. One frame
    // later, once the scene's own objects stand as loaded.
    co_await engine::NextFrame{};
    if (kestrel::Service<MatchManager>::IsValid() &&
        kestrel::Service<MatchManager>::Instance()->CurrentState() == MatchManager::State::Match &&
        _currentScreenCanvas.get() == nullptr) {
        HandleMatchStarted();
    }
}

void CanvasManager::OnDestroy() {
    _subscriptions.Clear();
    _stateEnterSubscription.Reset();
    _conflictSubscription.Reset();
    Service<CanvasManager>::OnDestroy();
}

void CanvasManager::ShowMatchProfileCanvasAsPopup() {
    if (auto* profile = dynamic_cast<virel::MatchProfileCanvas*>(_matchProfileCanvas.get())) {
        profile->ShowingAsPopUp = true;
    }
    ShowMatchProfileCanvas();
}

void CanvasManager::ShowCanvas(GameScreenCanvas* screen) {
    if (_blockCanvasChanges) {
        return;
    }
    if (GameScreenCanvas* current = _currentScreenCanvas.get()) {
        current->Hide();
    }
    _currentScreenCanvas = engine::Ref<GameScreenCanvas>(screen);
    if (screen == nullptr) {
        return;
    }
    screen->Show();
    OnCanvasShown.Invoke(screen);
}

void CanvasManager::Hide() {
    if (GameScreenCanvas* current = _currentScreenCanvas.get()) {
        current->Hide();
    }
    _currentScreenCanvas.reset();
}

void CanvasManager::HandleStateEnter(GameStateManager::ApplicationState state) {
    using State = GameStateManager::ApplicationState;
    switch (state) {
        case State::Loading: ShowLoadingScreen(); break;
        case State::Lobby: ShowLobby(); break;
        case State::MatchResults: ShowMatchSummary(); break;
        case State::RunLost: ShowRunLost(); break;
        case State::ChallengeSelection: ShowChallengeList(); break;
        case State::SlideShow: ShowCanvas(nullptr); break;
        case State::InMatch: break;  // the match's own events choose
    }
}

void CanvasManager::HandleMatchStarted() {
    const MatchManager* match = kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance()
                                                                          : nullptr;
    const LevelData* level = match != nullptr ? match->CurrentLevel() : nullptr;
    if (level != nullptr && level->IsRestFloor) {
        return;  // the rest floor's script shows the HUD itself
    }
    ShowMatchHud();
}

void CanvasManager::HandleCancel() {
    GameScreenCanvas* current = _currentScreenCanvas.get();
    if (current != nullptr && VirelInput::MenuHasFocus()) {
        current->OnNavigateBack();
    }
}

void CanvasManager::HandleInputDeviceModeChanged() {
    GameScreenCanvas* current = _currentScreenCanvas.get();
    if (current != nullptr && VirelInput::MenuHasFocus()) {
        current->RefreshSelection();
    }
}

void CanvasManager::HandleConflictDetected() {
    using State = GameStateManager::ApplicationState;
    if (kestrel::Service<GameStateManager>::IsValid()) {
        const State state = kestrel::Service<GameStateManager>::Instance()->CurrentApplicationState();
        if (state == State::Loading || state == State::Lobby || state == State::SlideShow) {
            return;  // the lobby asks itself before it starts or continues a run
        }
    }
    SaveGameManager* saves = kestrel::Service<SaveGameManager>::Instance();
    if (saves == nullptr) {
        return;
    }
    if (saves->IsRemoteSaveDataCorrupted()) {
        saves->TakeLocal();
        return;
    }
    ShowCustomPopup<virel::ConflictAlertPopup>(_conflictAlertPopup, nullptr);
}

engine::GameObject* CanvasManager::InstantiatePopup(std::string_view templateName) {
    const engine::TemplateAsset* asset = engine::Templates::Find(templateName);
    if (asset == nullptr) {
        VirelLog::Error("CanvasManager: the popup template '" + std::string(templateName) + "' does not exist");
        return nullptr;
    }
    return engine::Templates::Instantiate(*asset, transform());
}

void CanvasManager::DiscardPopup(engine::GameObject* copy, std::string_view templateName) {
    VirelLog::Error("CanvasManager: the popup template '" + std::string(templateName) +
                    "' holds no popup of the requested kind");
    engine::Object::Destroy(copy);
}

void CanvasManager::SetAbilityDefinitions(std::shared_ptr<virel::AbilityDefinitions> value) {
    _abilityDefinitions = std::move(value);
}
void CanvasManager::SetMemoriaDefinitions(std::shared_ptr<virel::MemoriaDefinitions> value) {
    _memoriaDefinitions = std::move(value);
}
void CanvasManager::SetMasteryDefinitions(std::shared_ptr<virel::MasteryDefinitions> value) {
    _masteryDefinitions = std::move(value);
}
void CanvasManager::SetAccessibilitySettings(std::shared_ptr<virel::AccessibilitySettings> value) {
    _accessibilitySettings = value ? std::move(value) : std::make_shared<virel::AccessibilitySettings>();
}
void CanvasManager::SetCharacterDefinitions(std::shared_ptr<CharacterDefinitionList> value) {
    _characterDefinitions = std::move(value);
}

} // namespace virel
