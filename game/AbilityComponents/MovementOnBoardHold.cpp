#include "game/AbilityComponents/MovementOnBoardHold.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

void MovementOnBoardHold::Hold(PawnHandler* characterTakingAction) {
    if (_held || !kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    board->SetMovementOnBoardInProgress(characterTakingAction);
    _board = board;
    _held = true;
}

void MovementOnBoardHold::Release() {
    if (!_held) {
        return;
    }
    _held = false;
    BoardManager* board = _board.get();
    _board = nullptr;
    if (board == nullptr || board->IsDestroyPending() || board->gameObject()->IsDestroyPending()) {
        return;
    }
    const engine::Scene* scene = board->gameObject()->scene();
    if (scene != nullptr && !scene->isLoaded()) {
        return;
    }
    board->StopMovementOnBoardInProgress();
}

} // namespace virel
