// The application state and the scenes and screens each state brings.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/UI/Lobby/ChallengeListCanvas.h"
#include "game/UI/Lobby/ChallengeSlotUI.h"
#include "game/UI/Manager/CanvasManager.h"
#include "engine/ui/Text.h"
#include "tests/support/TestSupport.h"

namespace {

using virel::GameStateManager;
using State = GameStateManager::ApplicationState;

class GameState : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneManager::RegisterBuilder("SomeMap", [](engine::Scene&) {});
        auto* holder = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(holder);
        states = holder->AddComponent<GameStateManager>();
        states->OnStateExit.Add([this](State s) { journal.push_back("exit " + std::to_string(static_cast<int>(s))); });
        states->OnStateEnter.Add([this](State s) { journal.push_back("enter " + std::to_string(static_cast<int>(s))); });
        Frames(1);
    }
    void TearDown() override {
        engine::SceneManager::UnregisterBuilder("SomeMap");
        EngineTest::TearDown();
    }
    static bool ActiveSceneIs(const std::string& name) {
        const engine::Scene* active = engine::SceneManager::GetActiveScene();
        return active != nullptr && active->name() == name;
    }
    static std::string Entry(const char* what, State state) {
        return std::string(what) + " " + std::to_string(static_cast<int>(state));
    }

    GameStateManager* states = nullptr;
    std::vector<std::string> journal;
};

TEST_F(GameState, SettingTheCurrentStateAgainRaisesNothing) {
    states->SetState(State::MatchResults);
    journal.clear();
    states->SetState(State::MatchResults);
    EXPECT_TRUE(journal.empty());
    states->SetCurrentApplicationState(State::RunLost);
    EXPECT_TRUE(journal.empty()) << "the plain setter raises nothing";
    EXPECT_EQ(states->CurrentApplicationState(), State::RunLost);
}

TEST_F(GameState, ExitListenersStillSeeTheStateBeingLeft) {
    State seenOnExit = State::SlideShow;
    states->OnStateExit.Add([&](State) { seenOnExit = states->CurrentApplicationState(); });
    states->ShowRunLose();
    EXPECT_EQ(seenOnExit, State::Loading);
    EXPECT_EQ(states->CurrentApplicationState(), State::RunLost);
}

TEST_F(GameState, LobbyRequestedElsewhereLoadsTheLobbySceneAfterAFrameThenEntersLobby) {
    engine::SceneManager::LoadScene("SomeMap");
    Frames(1);
    states->SetState(State::MatchResults);
    journal.clear();

    states->ShowLobbyScreen();
    EXPECT_EQ(states->CurrentApplicationState(), State::Loading) << "Loading at once";
    Frames(1);
    EXPECT_FALSE(engine::SceneManager::IsSceneLoaded(GameStateManager::kLobbyScene)) << "the load waits one frame";
    for (int i = 0; i < 10 && !ActiveSceneIs(GameStateManager::kLobbyScene); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(ActiveSceneIs(GameStateManager::kLobbyScene));
    Frames(1);
    EXPECT_EQ(states->CurrentApplicationState(), State::Lobby);
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("exit", State::MatchResults), Entry("enter", State::Loading),
                                                 Entry("exit", State::Loading), Entry("enter", State::Lobby)}));
    EXPECT_FALSE(engine::SceneManager::IsSceneLoaded("SomeMap")) << "the lobby is loaded alone";
}

TEST_F(GameState, LobbyRequestedInsideTheLobbySceneSetsLobbyAtOnceWithoutLoading) {
    engine::SceneManager::LoadScene(GameStateManager::kLobbyScene);
    Frames(2);
    ASSERT_TRUE(ActiveSceneIs(GameStateManager::kLobbyScene));
    int loads = 0;
    engine::SceneManager::sceneLoaded().Add(this, [&](engine::Scene*, engine::LoadSceneMode) { ++loads; });
    journal.clear();

    states->ShowLobbyScreen();
    EXPECT_EQ(states->CurrentApplicationState(), State::Lobby);
    Frames(3);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("exit", State::Loading), Entry("enter", State::Lobby)}));
    engine::SceneManager::sceneLoaded().RemoveAll(this);
}

TEST_F(GameState, ChallengeSelectionFromAMatchPassesThroughLoadingInTheSameCall) {
    engine::SceneManager::LoadScene("SomeMap");
    Frames(1);
    states->SetState(State::InMatch);
    journal.clear();

    states->ShowChallengeSelectionScreen();
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("exit", State::InMatch), Entry("enter", State::Loading),
                                                 Entry("exit", State::Loading),
                                                 Entry("enter", State::ChallengeSelection)}));
    Frames(1);
    EXPECT_TRUE(ActiveSceneIs(GameStateManager::kLobbyScene)) << "the lobby scene was loaded at once";

    journal.clear();
    states->SetState(State::Lobby);
    journal.clear();
    states->ShowChallengeSelectionScreen();
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("exit", State::Lobby), Entry("enter", State::ChallengeSelection)}))
        << "inside the lobby no loading";
}

TEST_F(GameState, AMatchStartingEntersInMatch) {
    states->SetState(State::Loading);
    virel::MatchManager::OnMatchStarted.Invoke(true);
    EXPECT_EQ(states->CurrentApplicationState(), State::InMatch);
    states->SetState(State::Loading);
    virel::MatchManager::OnMatchStarted.Invoke(false);
    EXPECT_EQ(states->CurrentApplicationState(), State::InMatch) << "a restored match too";
}

// Which screen each state shows, on the shipped interface scene.
TEST_F(GameState, EachStateShowsItsScreen) {
    engine::SceneManager::LoadScene(virel::CanvasManager::kSceneName, engine::LoadSceneMode::Additive);
    Frames(2);
    ASSERT_TRUE(kestrel::Service<virel::CanvasManager>::IsValid());
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    struct Case {
        State state;
        virel::GameScreenCanvas* screen;
    };
    const Case cases[] = {
        {State::Loading, canvases->LoadingScreenCanvas()},
        {State::Lobby, canvases->LobbyCanvas()},
        {State::MatchResults, canvases->MatchSummaryCanvas()},
        {State::RunLost, canvases->RunLostCanvas()},
        {State::ChallengeSelection, canvases->ChallengeListCanvas()},
        {State::SlideShow, nullptr},
    };
    ASSERT_NE(canvases->LoadingScreenCanvas(), nullptr);
    for (const Case& c : cases) {
        states->SetState(State::InMatch);
        canvases->ShowMatchHud();
        states->SetState(c.state);
        EXPECT_EQ(canvases->CurrentScreenCanvas(), c.screen) << "state " << static_cast<int>(c.state);
        if (c.screen != nullptr) {
            EXPECT_TRUE(c.screen->gameObject()->activeSelf()) << "state " << static_cast<int>(c.state);
        }
    }
}

} // namespace

namespace {

// A challenge whose definition lacks its key is shown locked in the shipped list screen and never opens.
TEST_F(GameState, AChallengeWithoutItsKeyIsListedLockedAndNeverOpens) {
    engine::SceneManager::LoadScene(virel::CanvasManager::kSceneName, engine::LoadSceneMode::Additive);
    Frames(2);
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    auto* list = dynamic_cast<virel::ChallengeListCanvas*>(canvases->ChallengeListCanvas());
    ASSERT_NE(list, nullptr);
    virel::ChallengeListCanvas::SetSelectedChallengeDefinition(nullptr);
    list->SetDefinitions(virel::ChallengeDefinitions::FromJson(engine::Json::parse(R"({"ChallengeSets": [
        {"DisplayName": "s", "ChallengeList": [{"Scene": "Level_Courtyard"}, {"Scene": "Level_Courtyard", "UnlockKey": "OK"}]}]})"),
                                                               "test"));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "the challenge is listed locked"));
    canvases->ShowChallengeList();
    Frames(2);
    ASSERT_EQ(list->ChallengeSetSlots().size(), 1u);
    ASSERT_EQ(list->ChallengeSetSlots()[0].size(), 2u);
    virel::ChallengeSlotUI* broken = list->ChallengeSetSlots()[0][0];
    EXPECT_EQ(broken->Label()->text(), "Coming soon");
    broken->OnPressed();
    EXPECT_EQ(canvases->CurrentScreenCanvas(), list) << "the summary never opens for it";
    EXPECT_EQ(virel::ChallengeListCanvas::SelectedChallengeDefinition(), nullptr);
}

} // namespace
