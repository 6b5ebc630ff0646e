/*
 * Builds the main menu in code and turns its buttons into actions: continuing or starting a run,
 * opening challenges or settings, quitting. Awake must build the widgets before OnEnable and
 * Start, which use them without checking most of them. Which buttons are shown and usable follows
 * from the save data, read in Refresh once the save manager reports ready and again when the cloud
 * account changes. Run buttons go through a readiness check, then, where needed, a confirmation
 * and the save conflict gate, before LeaveLobby locks the menu and a transition covers the scene
 * change.
 */
#include "game/UI/Lobby/LobbyCanvas.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Keyboard.h"
#include "engine/io/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPath.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/CloudAccountChangeListener.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Lobby/LobbyWidgets.h"
#include "game/UI/Lobby/NotificationPopupHandler.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/ConfirmationPopup.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LobbyCanvas);

namespace {

// Null when the service does not exist. The callers look it up afresh instead of storing it, since
// popups and transitions run their callbacks later.
SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}
RunManager* Runs() {
    return kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance() : nullptr;
}
CanvasManager* Canvases() {
    return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
}

// Runs the action through the fade manager, or at once in this call when there is none, so a
// missing fade never swallows a button press. Callers must therefore accept both immediate and
// deferred execution.
void FadeThen(std::function<void()> then) {
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(std::move(then));
    } else {
        then();
    }
}

void SetShown(UIButton* button, bool shown) {
    if (button != nullptr) {
        button->gameObject()->SetActive(shown);
    }
}

// Changes only the icon's colour; whether the button reacts is set separately through
// SetInteractable, so the two have to be kept in step by the caller.
void Tint(engine::ui::Image* icon, bool available) {
    if (icon != nullptr) {
        icon->SetColor(available ? engine::Color::White() : lobbyui::kDimmedColor);
    }
}

// The next scene's match has set up its level, so the transition may uncover it.
bool NewLevelIsSetUp() {
    // A missing match manager counts as not ready, as does any state other than Intro.
    return kestrel::Service<MatchManager>::IsValid() &&
           kestrel::Service<MatchManager>::Instance()->CurrentState() == MatchManager::State::Intro;
}

} // namespace

// The strings in quotes are the keys of the stored data, so renaming one cuts it off from existing
// assets. The last two fields hold an asset name and a UI path, which are resolved later, not
// here.
void LobbyCanvas::Serialize(engine::Archive& archive) {
    GameScreenCanvas::Serialize(archive);
    archive.Field("_confirmationPopupTemplate", _confirmationPopupTemplate);
    archive.Field("_futureSaveGamePopupTexts", _futureSaveGamePopupTexts);
    archive.Field("_nightmarePopupTexts", _nightmarePopupTexts);
    archive.Field("_dreamPopupTexts", _dreamPopupTexts);
    archive.Field("_stopBgMusicEvent", _stopBgMusicEvent);
    archive.Field("_challengeDefinitions", _challengeDefinitionsAsset);
    archive.Field("_notificationPopupHandler", _notificationPopupHandlerPath);
}

// The widgets come first because the notice handler is then moved behind them in sibling order. An
// empty path means the lobby has no notices and is no error; a path that finds no object, or an
// object without the component, is logged and leaves the reference null.
void LobbyCanvas::Awake() {
    GameScreenCanvas::Awake();
    BuildWidgets();
    if (!_notificationPopupHandlerPath.empty()) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), _notificationPopupHandlerPath);
        NotificationPopupHandler* handler =
            found != nullptr ? found->gameObject()->GetComponent<NotificationPopupHandler>() : nullptr;
        if (handler == nullptr) {
            VirelLog::Error("LobbyCanvas: _notificationPopupHandler names '" + _notificationPopupHandlerPath +
                            "', which holds no notice handler");
        }
        _notificationPopupHandler = engine::Ref<NotificationPopupHandler>(handler);
        if (handler != nullptr) {
            // Drawn over the buttons made above, and taking the pointer before them.
            handler->transform()->SetAsLastSibling();
        }
    }
}

// Loaded on first use and kept for the life of this canvas, so a later change of the asset name
// has no effect. An empty name selects the default asset.
const ChallengeDefinitions& LobbyCanvas::Challenges() {
    if (_challengeDefinitions == nullptr) {
        _challengeDefinitions = ChallengeDefinitions::Load(
            _challengeDefinitionsAsset.empty() ? ChallengeDefinitions::kDefaultAsset : _challengeDefinitionsAsset);
    }
    return *_challengeDefinitions;
}

// Runs once per instance, guarded by _built, so a second call cannot create duplicate widgets.
void LobbyCanvas::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::Transform* root = transform();
    engine::ui::RectTransform* background = lobbyui::MakeFill("Background", root);
    auto* backdrop = background->gameObject()->AddComponent<engine::ui::Image>();
    backdrop->SetColor(engine::Color(0.11f, 0.13f, 0.19f, 1.0f));
    // Pictures that are only decoration refuse raycasts, so they do not take pointer hits meant
    // for the buttons.
    backdrop->SetRaycastTarget(false);

    engine::ui::RectTransform* logoRect = lobbyui::MakeRect("Logo", root, {0.5f, 0.5f}, {300.0f, 70.0f}, {240.0f, 240.0f});
    auto* logo = logoRect->gameObject()->AddComponent<engine::ui::Image>();
    logo->SetSprite("Menus/Logo");
    logo->SetRaycastTarget(false);
    engine::ui::RectTransform* titleRect = lobbyui::MakeRect("Title", root, {0.5f, 0.5f}, {300.0f, -130.0f}, {520.0f, 110.0f});
    VirelText* title = lobbyui::MakeLabel("Text", titleRect->transform(), 84.0f);
    title->SetText("VIREL");

    engine::ui::RectTransform* buttons = lobbyui::MakeRect("Buttons", root, {0.5f, 0.5f}, {-260.0f, 0.0f}, {420.0f, 600.0f});
    _buttonsCanvasGroup = buttons->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    const glm::vec2 size{380.0f, 78.0f};
    engine::Transform* column = buttons->transform();
    // Continue and Start share one slot at height 210, and the two nightmare buttons share the one
    // at 110, so RefreshLobbyButtons must show exactly one of each pair. Slots are 100 apart with
    // buttons 78 high, which leaves a gap of 22.
    _continueButton = lobbyui::MakeButton("ContinueButton", column, {0.5f, 0.5f}, {0.0f, 210.0f}, size, "LobbyTable", "lobby_continue");
    _startButton = lobbyui::MakeButton("StartButton", column, {0.5f, 0.5f}, {0.0f, 210.0f}, size, "LobbyTable", "lobby_new_run");
    _continueNightmareButton = lobbyui::MakeButton("ContinueNightmareButton", column, {0.5f, 0.5f}, {0.0f, 110.0f}, size,
                                                   "LobbyTable", "lobby_continue_nightmare");
    _startNightmareButton = lobbyui::MakeButton("StartNightmareButton", column, {0.5f, 0.5f}, {0.0f, 110.0f}, size,
                                                "LobbyTable", "lobby_new_nightmare");
    _challengesButton = lobbyui::MakeButton("ChallengesButton", column, {0.5f, 0.5f}, {0.0f, 10.0f}, size, "LobbyTable",
                                            "lobby_challenges");
    _settingsButton = lobbyui::MakeButton("SettingsButton", column, {0.5f, 0.5f}, {0.0f, -90.0f}, size, "LobbyTable",
                                          "lobby_settings");
    _quitButton = lobbyui::MakeButton("QuitButton", column, {0.5f, 0.5f}, {0.0f, -190.0f}, size, "LobbyTable", "lobby_quit");
    _forceStartNewRun = lobbyui::MakeButton("ForceStartNewRun", column, {0.5f, 0.5f}, {0.0f, -280.0f}, size, "", "");
    _forceStartNewNightmare = lobbyui::MakeButton("ForceStartNewNightmare", column, {0.5f, 0.5f}, {0.0f, -280.0f}, size, "", "");

    // Adds a 44 by 44 picture at the left edge of a button. It is a child of the button, so it is
    // hidden and shown along with it, and it lets clicks through.
    auto icon = [](UIButton* button, const char* name) {
        engine::ui::RectTransform* rect =
            lobbyui::MakeRect(name, button->transform(), {0.0f, 0.5f}, {40.0f, 0.0f}, {44.0f, 44.0f});
        auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
        image->SetSprite("Menus/Logo");
        image->SetRaycastTarget(false);
        return image;
    };
    _nightmareIcon = icon(_startNightmareButton.get(), "NightmareIcon");
    _challengeIcon = icon(_challengesButton.get(), "ChallengeIcon");
    engine::ui::RectTransform* pip =
        lobbyui::MakeRect("ChallengePip", _challengesButton->transform(), {1.0f, 1.0f}, {-10.0f, -10.0f}, {28.0f, 28.0f});
    auto* pipImage = pip->gameObject()->AddComponent<engine::ui::Image>();
    pipImage->SetSprite("Interface/Circle");
    pipImage->SetColor(lobbyui::kAccentColor);
    pipImage->SetRaycastTarget(false);
    _challangePip = pip->gameObject();
    // Hidden until RefreshChallenges has found something new to point at.
    _challangePip->SetActive(false);
}

// Both continue buttons share one handler, because the save itself tells which kind of run is
// resumed. The handlers capture this directly and belong to buttons that are children of this
// canvas.
void LobbyCanvas::Start() {
    _continueButton->onClick().Add([this] { OnContinuePressed(); });
    _continueNightmareButton->onClick().Add([this] { OnContinuePressed(); });
    _startButton->onClick().Add([this] { OnStartPressed(); });
    _startNightmareButton->onClick().Add([this] { OnStartNightmarePressed(); });
    _challengesButton->onClick().Add([this] { OnChallengesPressed(); });
    _settingsButton->onClick().Add([this] { OnSettingsPressed(); });
    if (UIButton* quit = _quitButton.get()) {
        quit->onClick().Add([this] { OnQuitPressed(); });
    }
    SetShown(_forceStartNewRun.get(), false);
    SetShown(_forceStartNewNightmare.get(), false);
    if (SaveGameManager* saves = Saves(); saves != nullptr && saves->SaveFromFutureDetected()) {
        ShowFutureSavePopup();
    }
}

// Every way out of this notice quits the game: the confirm button, the callback handed to the
// popup, and the fallback when no popup can be created.
void LobbyCanvas::ShowFutureSavePopup() {
    CanvasManager* canvases = Canvases();
    ConfirmationPopup* popup = canvases != nullptr ? canvases->ShowCustomPopup<ConfirmationPopup>(
                                                         _confirmationPopupTemplate, [] { engine::Application::Quit(); })
                                                   : nullptr;
    if (popup == nullptr) {
        VirelLog::Error("LobbyCanvas: the save is from a newer version and its notice cannot be shown; quitting");
        engine::Application::Quit();
        return;
    }
    popup->SetupConfirmButton([] { engine::Application::Quit(); }, _futureSaveGamePopupTexts, false, true);
}

// Puts the menu into a neutral state until the save can be read: full opacity again after an
// earlier FadeButtonsOut, both ordinary run buttons hidden, new nightmare and challenges locked.
// Refresh then sets the real state.
void LobbyCanvas::OnEnable() {
    _buttonsCanvasGroup->SetAlpha(1.0f);
    _buttonsCanvasGroup->SetInteractable(true);
    SetShown(_continueButton.get(), false);
    SetShown(_startButton.get(), false);
    _startNightmareButton->SetInteractable(false);
    _challengesButton->SetInteractable(false);
    // The wait for the save is not cancelled in OnDisable, so its callback holds a reference that
    // it checks first, instead of a bare this that could be gone by then.
    engine::Ref<LobbyCanvas> self(this);
    if (SaveGameManager* saves = Saves()) {
        saves->ReturnWhenReady([self] {
            if (LobbyCanvas* lobby = self.get()) {
                lobby->Refresh();
            }
        });
    }
    if (kestrel::Service<CloudAccountChangeListener>::IsValid()) {
        // Captures this directly, which holds only because OnDisable drops the subscription.
        _accountChanged = kestrel::Service<CloudAccountChangeListener>::Instance()->OnAccountChangedDone.SubscribePersistent(
            [this] { Refresh(); });
    }
}

void LobbyCanvas::OnDisable() { _accountChanged.Reset(); }

void LobbyCanvas::Refresh() {
    if (!gameObject()->activeInHierarchy()) {
        return;  // left before the record was ready; the next showing refreshes
    }
    RefreshLobbyButtons();
    RefreshChallenges();
}

void LobbyCanvas::Update() {
    engine::Keyboard* keyboard = engine::Keyboard::current();
    if (keyboard != nullptr && keyboard->key(engine::Key::Escape)->wasPressedThisFrame()) {
        engine::Application::Quit();
    }
}

// Three cases. With a nightmare run saved: Start and Continue Nightmare. With an ordinary run
// saved: Continue and Start Nightmare. With none: Start and Start Nightmare. Starting a nightmare
// is usable only once the game has been finished, while continuing one does not check that.
void LobbyCanvas::RefreshLobbyButtons() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        return;
    }
    const bool finished = saves->GetPlayerFinishedGame();
    if (saves->ActiveRunExists() && saves->IsNightmareRun()) {
        SetShown(_continueButton.get(), false);
        SetShown(_startButton.get(), true);
        SetShown(_startNightmareButton.get(), false);
        SetShown(_continueNightmareButton.get(), true);
        Tint(_nightmareIcon.get(), true);
    } else {
        const bool run = saves->ActiveRunExists();
        SetShown(_continueButton.get(), run);
        SetShown(_startButton.get(), !run);
        SetShown(_startNightmareButton.get(), true);
        SetShown(_continueNightmareButton.get(), false);
        _startNightmareButton->SetInteractable(finished);
        Tint(_nightmareIcon.get(), finished);
    }
    AnalyticsService::SendLobbySeen();
}

// Before the game is finished the button is locked, the pip stays off and the definitions are not
// even loaded. Afterwards the pip lights when at least one unlocked challenge has a key that the
// save does not hold; one such challenge among ten is enough.
void LobbyCanvas::RefreshChallenges() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        return;
    }
    const bool finished = saves->GetPlayerFinishedGame();
    _challengesButton->SetInteractable(finished);
    Tint(_challengeIcon.get(), finished);
    bool fresh = false;
    if (finished) {
        for (const ChallengeSet& set : Challenges().ChallengeSets) {
            for (const auto& challenge : set.ChallengeList) {
                fresh = fresh || (challenge->IsUnlocked && !saves->CheckKeyword(challenge->UnlockKey));
            }
        }
    }
    _challangePip->SetActive(fresh);
    if (NotificationPopupHandler* notices = _notificationPopupHandler.get()) {
        notices->CheckPopups();
    }
}

// Decides what happens to an action when local and remote saves conflict. If the remote data is
// corrupted, the local save is taken and next runs at once. Otherwise the conflict popup is shown
// and next is dropped, so the player has to press again. Callers must have checked that the save
// manager exists.
void LobbyCanvas::ConflictGate(std::function<void()> next) {
    SaveGameManager* saves = Saves();
    CanvasManager* canvases = Canvases();
    if (!saves->IsRemoteSaveDataCorrupted()) {
        if (canvases == nullptr || canvases->ShowCustomPopup<CustomPopUpCanvas>(canvases->ConflictAlertPopup(), nullptr) ==
                                       nullptr) {
            VirelLog::Error("LobbyCanvas: the save conflict cannot be shown to the player; nothing is started");
        }
        return;
    }
    saves->TakeLocal();
    next();
}

void LobbyCanvas::OnContinuePressed() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr || !saves->IsReady()) {
        return;
    }
    if (saves->IsConflictDetected()) {
        // Comes back through this same method, which asks about the conflict again; it reaches
        // Continue only if taking the local save has cleared it.
        ConflictGate([this] { OnContinuePressed(); });
        return;
    }
    Continue();
}

// The run manager is checked before LeaveLobby, so when it is missing the menu stays usable.
// Without a transition manager the run continues directly, with no blink.
void LobbyCanvas::Continue() {
    RunManager* runs = Runs();
    if (runs == nullptr) {
        VirelLog::Error("LobbyCanvas: no run manager to continue the run");
        return;
    }
    LeaveLobby();
    if (!kestrel::Service<TransitionManager>::IsValid()) {
        runs->ContinueRunFromSave();
        return;
    }
    TransitionManager* transitions = kestrel::Service<TransitionManager>::Instance();
    // An intro video gets only the closing half of the blink, cleared just before the run
    // continues. The other levels use the out-and-in form, which is given NewLevelIsSetUp as its
    // condition for opening again.
    if (runs->CurrentLevelIsIntroVideo()) {
        transitions->PlayTransitionOut<BlinkTransition>([transitions] {
            transitions->ClearTransition();
            if (kestrel::Service<RunManager>::IsValid()) {
                kestrel::Service<RunManager>::Instance()->ContinueRunFromSave();
            }
        });
        return;
    }
    transitions->PlayTransitionOutIn<BlinkTransition>(
        [] {
            if (kestrel::Service<RunManager>::IsValid()) {
                kestrel::Service<RunManager>::Instance()->ContinueRunFromSave();
            }
        },
        NewLevelIsSetUp, nullptr);
}

void LobbyCanvas::OnStartPressed() { NewRun(false); }
void LobbyCanvas::OnStartNightmarePressed() { NewRun(true); }

// Asks first only when a saved run would be replaced. Given the buttons shown, the nightmare texts
// normally appear over an ordinary run and the dream texts over a nightmare run.
void LobbyCanvas::NewRun(bool nightmare) {
    SaveGameManager* saves = Saves();
    if (saves == nullptr || !saves->IsReady()) {
        return;
    }
    if (!saves->ActiveRunExists()) {
        GoOnWithNewRun(nightmare);
        return;
    }
    ShowConfirmation(nightmare ? _nightmarePopupTexts : _dreamPopupTexts, [this, nightmare] { GoOnWithNewRun(nightmare); });
}

// Reached directly or from the confirmation, possibly much later, so the save manager is looked up
// again. The conflict gate sits here, after the question, and repeats this method rather than
// NewRun so the player is not asked twice.
void LobbyCanvas::GoOnWithNewRun(bool nightmare) {
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        return;
    }
    if (saves->IsConflictDetected()) {
        ConflictGate([this, nightmare] { GoOnWithNewRun(nightmare); });
        return;
    }
    LeaveLobby();
    // Captures only the flag, not this, so it does not depend on the lobby still existing when the
    // transition calls it.
    auto start = [nightmare] {
        if (!kestrel::Service<RunManager>::IsValid()) {
            VirelLog::Error("LobbyCanvas: no run manager to start the run");
            return;
        }
        RunManager* runs = kestrel::Service<RunManager>::Instance();
        nightmare ? runs->StartNightmareRun() : runs->StartRun();
    };
    if (!kestrel::Service<TransitionManager>::IsValid()) {
        start();
        return;
    }
    kestrel::Service<TransitionManager>::Instance()->PlayTransitionOutIn<BlinkTransition>(start, NewLevelIsSetUp, nullptr);
}

void LobbyCanvas::ShowConfirmation(const ConfirmationPopupTexts& texts, std::function<void()> onConfirm) {
    CanvasManager* canvases = Canvases();
    ConfirmationPopup* popup =
        canvases != nullptr ? canvases->ShowCustomPopup<ConfirmationPopup>(_confirmationPopupTemplate, nullptr) : nullptr;
    if (popup == nullptr) {
        // Without the question the run the player has would be replaced unasked: nothing starts.
        VirelLog::Error("LobbyCanvas: the confirmation cannot be shown; the run is kept");
        return;
    }
    popup->SetupConfirmButton(std::move(onConfirm), texts, true, false);
}

// Interaction goes off before the fade starts, so a second press during the fade or the transition
// cannot start another run. OnEnable turns it back on.
void LobbyCanvas::LeaveLobby() {
    _buttonsCanvasGroup->SetInteractable(false);
    _buttonFade = StartCoroutine(FadeButtonsOut());
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlaySpecificEvent(_stopBgMusicEvent);
    }
}

// Alpha falls linearly with frame time: a quarter of the way through it is 0.75. The last frame
// usually overshoots the duration and ends the loop before alpha reaches zero, hence the final
// assignment.
engine::Routine LobbyCanvas::FadeButtonsOut() {
    float elapsed = 0.0f;
    while (elapsed < kButtonFadeSeconds) {
        _buttonsCanvasGroup->SetAlpha(1.0f - elapsed / kButtonFadeSeconds);
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    _buttonsCanvasGroup->SetAlpha(0.0f);
}

void LobbyCanvas::OnChallengesPressed() {
    _lastSelection = engine::Ref<engine::GameObject>(_challengesButton->gameObject());
    // Read at the moment of the press, so the analytics report what the player saw even if the pip
    // changes during the fade.
    const bool pip = _challangePip->activeSelf();
    FadeThen([pip] {
        AnalyticsService::SendChallengeMenuSeen(pip);
        if (CanvasManager* canvases = Canvases()) {
            if (canvases->ChallengeListCanvas() == nullptr) {
                VirelLog::Error("LobbyCanvas: there is no challenge list screen");
                return;
            }
            canvases->ShowCanvas(canvases->ChallengeListCanvas());
        }
    });
}

void LobbyCanvas::OnSettingsPressed() {
    _lastSelection = engine::Ref<engine::GameObject>(_settingsButton->gameObject());
    FadeThen([] {
        CanvasManager* canvases = Canvases();
        if (canvases == nullptr || canvases->FullSettingsCanvas() == nullptr) {
            VirelLog::Error("LobbyCanvas: there is no settings screen to open");
            return;
        }
        canvases->ShowFullSettings();
    });
}

void LobbyCanvas::OnQuitPressed() { engine::Application::Quit(); }

// The button that led to another screen is offered once and then forgotten, so returning from
// settings selects Settings, and the next request falls back to the default. That is Continue when
// visible, else Start, which also covers a saved nightmare run.
engine::GameObject* LobbyCanvas::GetGamepadNavigationObjectToSelect() {
    if (engine::GameObject* last = _lastSelection.get()) {
        _lastSelection.reset();
        return last;
    }
    if (_continueButton->gameObject()->activeInHierarchy()) {
        return _continueButton->gameObject();
    }
    return _startButton->gameObject();
}

} // namespace virel
