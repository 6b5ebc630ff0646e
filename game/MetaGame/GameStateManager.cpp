#include "game/MetaGame/GameStateManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/Core/Managers/MatchManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GameStateManager);

void GameStateManager::Start() {
    // The service outlives every match scene, so its listener must survive their clean-up.
    _matchStarted = MatchManager::OnMatchStarted.SubscribePersistent([this](bool) { SetState(ApplicationState::InMatch); });
}

void GameStateManager::OnDestroy() {
    _matchStarted.Reset();
    Service<GameStateManager>::OnDestroy();
}

void GameStateManager::SetState(ApplicationState state) {
    if (state == _currentApplicationState) {
        return;
    }
    const ApplicationState previous = _currentApplicationState;
    OnStateExit.Invoke(previous);
    _currentApplicationState = state;
    OnStateEnter.Invoke(state);
}

bool GameStateManager::InLobbyScene() {
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    return active != nullptr && active->name() == kLobbyScene;
}

void GameStateManager::ShowLobbyScreen() {
    if (InLobbyScene()) {
        SetState(ApplicationState::Lobby);
        return;
    }
    StartCoroutine(LoadLobby());
}

engine::Routine GameStateManager::LoadLobby() {
    SetState(ApplicationState::Loading);
    co_await engine::NextFrame{};
    engine::AsyncOperation* load = engine::SceneManager::LoadSceneAsync(kLobbyScene, engine::LoadSceneMode::Single);
    if (load != nullptr) {
        co_await engine::WaitUntil([load] { return load->isDone(); });
    }
    SetState(ApplicationState::Lobby);
}

void GameStateManager::ShowChallengeSelectionScreen() {
    if (!InLobbyScene()) {
        SetState(ApplicationState::Loading);
        engine::SceneManager::LoadScene(kLobbyScene, engine::LoadSceneMode::Single);
    }
    SetState(ApplicationState::ChallengeSelection);
}

} // namespace virel
