#include "game/Core/Managers/PauseRequest.h"

#include "game/Core/Managers/GameSpeedManager.h"

namespace virel {

bool PauseRequest::Acquire() {
    if (_held || !kestrel::Service<GameSpeedManager>::IsValid()) {
        return false;
    }
    GameSpeedManager* manager = kestrel::Service<GameSpeedManager>::Instance();
    manager->PauseGame();
    _manager = engine::Ref<GameSpeedManager>(manager);
    _held = true;
    return true;
}

void PauseRequest::Release() {
    if (!_held) {
        return;
    }
    _held = false;
    if (GameSpeedManager* manager = _manager.get()) {
        manager->UnpauseGame();
    }
    _manager.reset();
}

} // namespace virel
