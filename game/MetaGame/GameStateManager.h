#pragma once
// The application state: which part of the game the player is in. Screens,
// music and the start-up flow follow it through OnStateEnter.
//
// Only the state itself and its events are here so far; the start-up flow and
// the scene changes of each state come with the game flow's own work.
#include "engine/core/Event.h"
#include "kestrel/core/Service.h"

namespace virel {

class GameStateManager : public kestrel::Service<GameStateManager> {
public:
    enum class ApplicationState : int {
        Loading = 0,
        Lobby = 1,
        InMatch = 2,
        MatchResults = 3,
        RunLost = 4,
        ChallengeSelection = 5,
        SlideShow = 6,
    };

    ApplicationState CurrentApplicationState() const { return _currentApplicationState; }
    // A different state raises OnStateExit(old), is stored, then raises OnStateEnter(new); the same state does nothing.
    void SetState(ApplicationState state);

    engine::Event<ApplicationState> OnStateExit;
    engine::Event<ApplicationState> OnStateEnter;

private:
    ApplicationState _currentApplicationState = ApplicationState::Loading;
};

} // namespace virel
