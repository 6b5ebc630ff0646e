#include "game/MetaGame/GameStateManager.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GameStateManager);

void GameStateManager::SetState(ApplicationState state) {
    if (state == _currentApplicationState) {
        return;
    }
    const ApplicationState previous = _currentApplicationState;
    OnStateExit.Invoke(previous);
    _currentApplicationState = state;
    OnStateEnter.Invoke(state);
}

} // namespace virel
