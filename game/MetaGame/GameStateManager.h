#pragma once
// The application state: which part of the game the player is in. Screens,
// music and the start-up flow follow it through OnStateEnter. It also knows the
// way back to the lobby scene, from wherever the player is.
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "kestrel/core/Service.h"

namespace virel {

class GameStateManager : public kestrel::Service<GameStateManager> {
public:
    static constexpr const char* kLobbyScene = "Lobby";

    enum class ApplicationState : int {
        Loading = 0,
        Lobby = 1,
        InMatch = 2,
        MatchResults = 3,
        RunLost = 4,
        ChallengeSelection = 5,
        SlideShow = 6,
    };

    void Start() override;
    void OnDestroy() override;

    ApplicationState CurrentApplicationState() const { return _currentApplicationState; }
    // Stores the state without raising anything.
    void SetCurrentApplicationState(ApplicationState state) { _currentApplicationState = state; }
    // A different state raises OnStateExit(old), is stored, then raises OnStateEnter(new); the same state does nothing.
    void SetState(ApplicationState state);

    // Inside the lobby scene: Lobby at once. Elsewhere: Loading, one frame later the lobby scene alone, then Lobby.
    void ShowLobbyScreen();
    // Outside the lobby scene, Loading and the lobby scene queued alone; then ChallengeSelection.
    void ShowChallengeSelectionScreen();
    void ShowMatchResults() { SetState(ApplicationState::MatchResults); }
    void ShowRunLose() { SetState(ApplicationState::RunLost); }

    engine::Event<ApplicationState> OnStateExit;
    engine::Event<ApplicationState> OnStateEnter;

private:
    static bool InLobbyScene();
    engine::Routine LoadLobby();

    ApplicationState _currentApplicationState = ApplicationState::Loading;
    engine::Subscription _matchStarted;
};

} // namespace virel
