#include "tests/screens/ScreensFixture.h"

#include "engine/core/Time.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Utils/LobbyParticles.h"

namespace vtest {

ENGINE_REGISTER_COMPONENT(PausingScreen);

namespace {

using virel::CanvasManager;
using virel::GameScreenCanvas;
using virel::VirelInput;
using State = virel::GameStateManager::ApplicationState;

class FocusPopup : public engine::Component, public virel::IPopup {
public:
    engine::GameObject* GetDefaultSelection() override { return nullptr; }
};

TEST_F(ScreensTest, CreationHidesTheScreensAndLeavesNoneCurrent) {
    MakeCanvasManager();
    EXPECT_EQ(Current(), "none");
    for (const char* name : {"Lobby", "RunLost", "Hud", "Loading", "MatchIntro", "ChallengeList", "Summary"}) {
        EXPECT_FALSE(ScreenNamed(name)->gameObject()->activeSelf()) << name;
    }
    // The pause menu and the map overview are left as the scene has them.
    EXPECT_TRUE(ScreenNamed("Pause")->gameObject()->activeSelf());
    EXPECT_TRUE(ScreenNamed("MapOverview")->gameObject()->activeSelf());
    EXPECT_EQ(VirelInput::MenusVisible(), 0);
}

TEST_F(ScreensTest, LobbyEffectsShowOnlyWithTheLobbyScreen) {
    engine::GameObject* holder = engine::GameObject::Create("LobbyEffects");
    engine::GameObject* effects = engine::GameObject::Create("Effects");
    effects->transform()->SetParent(holder->transform(), false);
    auto* particles = holder->AddComponent<virel::LobbyParticles>();
    particles->SetRoot(effects);
    Frames(1);
    EXPECT_FALSE(effects->activeSelf()) << "no canvas manager, no lobby";

    MakeCanvasManager();
    canvases->ShowLobby();
    Frames(1);
    EXPECT_TRUE(effects->activeSelf());
    canvases->ShowCanvas(ScreenNamed("Hud"));
    Frames(1);
    EXPECT_FALSE(effects->activeSelf()) << "another screen hides them";
    canvases->ShowLobby();
    canvases->transform()->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_FALSE(effects->activeSelf()) << "a lobby under a hidden interface is not shown either";
}

TEST_F(ScreensTest, ApplicationStatesChooseTheScreen) {
    MakeCanvasManager();
    struct Case {
        State from;
        State state;
        const char* before;
        const char* expected;
    };
    const Case cases[] = {
        {State::Lobby, State::Loading, "Lobby", "Loading"},
        {State::Loading, State::Lobby, "Loading", "Lobby"},
        {State::Lobby, State::InMatch, "Lobby", "Lobby"},  // the match's events choose
        {State::InMatch, State::MatchResults, "Hud", "Summary"},
        {State::InMatch, State::RunLost, "Hud", "RunLost"},
        {State::Lobby, State::ChallengeSelection, "Lobby", "ChallengeList"},
        {State::Lobby, State::SlideShow, "Lobby", "none"},
    };
    for (const Case& c : cases) {
        states->SetState(c.from);
        canvases->ShowCanvas(ScreenNamed(c.before));
        states->SetState(c.state);
        EXPECT_EQ(Current(), c.expected) << "entering state " << static_cast<int>(c.state);
        const bool counted = c.expected != std::string("none") && c.expected != std::string("Hud");
        EXPECT_EQ(VirelInput::MenusVisible(), counted ? 1 : 0) << "entering state " << static_cast<int>(c.state);
    }
}

TEST_F(ScreensTest, MatchEventsChooseTheScreen) {
    MakeCanvasManager();
    canvases->ShowLobby();
    virel::MatchManager::OnMatchSceneLoaded.Invoke(true);
    EXPECT_EQ(Current(), "none");
    virel::MatchManager::OnMatchIntroStarted.Invoke();
    EXPECT_EQ(Current(), "MatchIntro");
    virel::MatchManager::OnChallengeIntroStarted.Invoke();
    EXPECT_EQ(Current(), "MapOverview");
    virel::MatchManager::OnMatchStarted.Invoke(true);
    EXPECT_EQ(Current(), "Hud");
    EXPECT_EQ(VirelInput::MenusVisible(), 0) << "the HUD allows match input";
}

TEST_F(ScreensTest, TheMenuCountFollowsTheOneShownScreen) {
    MakeCanvasManager();
    int shownEvents = 0;
    engine::Subscription shown = canvases->OnCanvasShown.Subscribe([&](GameScreenCanvas*) { ++shownEvents; });
    canvases->ShowLobby();
    canvases->ShowLobby();  // hidden and shown again: still one menu
    EXPECT_EQ(VirelInput::MenusVisible(), 1);
    canvases->ShowMatchHud();
    EXPECT_EQ(VirelInput::MenusVisible(), 0);
    canvases->ShowRunLost();
    canvases->ShowMatchSummary();
    EXPECT_EQ(VirelInput::MenusVisible(), 1);
    EXPECT_FALSE(ScreenNamed("RunLost")->gameObject()->activeSelf());
    canvases->Hide();
    canvases->Hide();
    ScreenNamed("Lobby")->Hide();  // never shown now: changes nothing
    EXPECT_EQ(VirelInput::MenusVisible(), 0);
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(shownEvents, 5);
    canvases->ShowCanvas(nullptr);
    EXPECT_EQ(shownEvents, 5) << "showing none raises nothing";
}

TEST_F(ScreensTest, BlockedCanvasChangesKeepTheScreen) {
    MakeCanvasManager();
    canvases->ShowMatchHud();
    canvases->SetBlockCanvasChanges(true);
    states->SetState(State::Lobby);
    canvases->ShowPauseMenu();
    EXPECT_EQ(Current(), "Hud");
    canvases->SetBlockCanvasChanges(false);
    canvases->ShowLobby();
    EXPECT_EQ(Current(), "Lobby");
}

TEST_F(ScreensTest, CancelReachesTheScreenOnlyWhileAMenuHasFocus) {
    MakeCanvasManager();
    canvases->ShowPauseMenu();
    PressEscape();
    EXPECT_EQ(Pause()->backNavigations, 1);

    engine::GameObject* popupObject = engine::GameObject::Create("Popup");
    auto* popup = popupObject->AddComponent<FocusPopup>();
    VirelInput::OnPopupShown(popup);
    PressEscape();
    EXPECT_EQ(Pause()->backNavigations, 1) << "an open popup takes the cancel";
    VirelInput::OnPopupHidden(popup);

    VirelInput::OnMapOverviewShown();
    PressEscape();
    EXPECT_EQ(Pause()->backNavigations, 1) << "the map overview takes the focus";
    VirelInput::OnMapOverviewHidden();
    PressEscape();
    EXPECT_EQ(Pause()->backNavigations, 2);
}

TEST_F(ScreensTest, AScreenDestroyedWhileShownGivesItsMenuBack) {
    MakeCanvasManager();
    canvases->ShowLobby();
    ASSERT_EQ(VirelInput::MenusVisible(), 1);
    engine::Object::Destroy(ScreenNamed("Lobby")->gameObject());
    Frames(1);
    EXPECT_EQ(VirelInput::MenusVisible(), 0);
    EXPECT_EQ(Current(), "none");
    canvases->ShowRunLost();  // the vanished screen is not hidden twice
    EXPECT_EQ(VirelInput::MenusVisible(), 1);
}

TEST_F(ScreensTest, TheManagerSurvivesASingleSceneLoad) {
    engine::SceneManager::RegisterBuilder("Elsewhere", [](engine::Scene&) {});
    MakeCanvasManager();
    canvases->ShowLobby();
    engine::SceneManager::LoadScene("Elsewhere", engine::LoadSceneMode::Single);
    Frames(2);
    ASSERT_TRUE(kestrel::Service<CanvasManager>::IsValid());
    EXPECT_EQ(Current(), "Lobby");
    engine::SceneManager::UnregisterBuilder("Elsewhere");
}

TEST_F(ScreensTest, AMenusPauseRequestIsGivenBackOnceHoweverTheMenuCloses) {
    MakeCanvasManager();
    enum class Way { ShowAnother, HiddenTwice, ShownTwiceThenHidden, Destroyed, ManagerDestroyed };
    for (Way way : {Way::ShowAnother, Way::HiddenTwice, Way::ShownTwiceThenHidden, Way::Destroyed,
                    Way::ManagerDestroyed}) {
        if (canvases == nullptr) {
            MakeCanvasManager();
        }
        speed->PauseGame();  // someone else's request, which must survive
        canvases->ShowPauseMenu();
        Frames(1);
        ASSERT_TRUE(speed->IsPaused());
        switch (way) {
            case Way::ShowAnother: canvases->ShowLobby(); break;
            case Way::HiddenTwice:
                canvases->Hide();
                Pause()->Hide();
                break;
            case Way::ShownTwiceThenHidden:
                canvases->ShowPauseMenu();
                canvases->Hide();
                break;
            case Way::Destroyed: engine::Object::Destroy(Pause()->gameObject()); break;
            case Way::ManagerDestroyed:
                engine::Object::Destroy(canvases->gameObject());
                canvases = nullptr;
                break;
        }
        Frames(1);
        EXPECT_TRUE(speed->IsPaused()) << "the other request still holds, way " << static_cast<int>(way);
        speed->UnpauseGame();
        Frames(1);
        EXPECT_FALSE(speed->IsPaused()) << "way " << static_cast<int>(way);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "way " << static_cast<int>(way);
        if (canvases != nullptr && ScreenNamed("Pause") == nullptr) {
            engine::Object::DestroyImmediate(canvases->gameObject());
            canvases = nullptr;
        }
    }
}

TEST_F(ScreensTest, APauseRequestNeverReachesAGameSpeedServiceThatDidNotTakeIt) {
    virel::PauseRequest request;
    engine::Object::DestroyImmediate(speed);
    EXPECT_FALSE(request.Acquire()) << "no service: nothing asked";
    speed = services->AddComponent<virel::GameSpeedManager>();
    ASSERT_TRUE(request.Acquire());
    EXPECT_FALSE(request.Acquire()) << "held already";
    engine::Object::DestroyImmediate(speed);  // the match that took it unloaded
    auto* next = services->AddComponent<virel::GameSpeedManager>();
    next->PauseGame();
    request.Release();
    request.Release();
    EXPECT_TRUE(next->IsPaused()) << "the next match's own request is not taken";
    next->UnpauseGame();
    EXPECT_FALSE(next->IsPaused());
}

} // namespace

} // namespace vtest
