// Movement ranges and move paths: the board's wrappers over the range fill,
// with the ability hooks that change them.
#include "game/Core/Managers/BoardManager.h"

#include <algorithm>

#include "game/Core/Abilities/IMovementAugmentation.h"
#include "game/Core/Abilities/IMovementSpeedBuff.h"
#include "game/Core/Abilities/IPathingTraversal.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"

namespace virel {

const std::vector<TilePos>& BoardManager::GetStandardMovementTilesForPawn(PawnHandler* pawn, int movementRange,
                                                                          bool ignoreObstacles) {
    return _pawnMovementCalculator->GetMovementTilesForPawn(pawn, movementRange, ignoreObstacles);
}

const std::vector<TilePos>& BoardManager::GetStandardMovementTilesForPawn(PawnHandler* pawn, TilePos fromPosition,
                                                                          int movementRange, bool ignoreObstacles) {
    return _pawnMovementCalculator->GetMovementTilesForPawn(pawn, fromPosition, movementRange, ignoreObstacles);
}

const std::vector<TilePos>& BoardManager::GetFinalMovementTilesForPawn(PawnHandler* pawn, int moves) {
    _finalMovementTiles.clear();
    if (pawn == nullptr) {
        return _finalMovementTiles;
    }
    const std::vector<TilePos>& standard =
        _pawnMovementCalculator->GetMovementTilesForPawn(pawn, moves * pawn->MovementRange, false);
    _finalMovementTiles.assign(standard.begin(), standard.end());
    IMovementAugmentation* augmentation = nullptr;
    if (pawn->TryGetAbilityComponent(augmentation)) {
        for (const TilePos& tile : augmentation->GetMovementTiles(pawn)) {
            if (std::find(_finalMovementTiles.begin(), _finalMovementTiles.end(), tile) == _finalMovementTiles.end()) {
                _finalMovementTiles.push_back(tile);
            }
        }
    }
    return _finalMovementTiles;
}

const std::vector<TilePos>& BoardManager::GetFinalMovementTilesForPawn(PawnHandler* pawn, IMovementSpeedBuff* buff,
                                                                       std::vector<TilePos>& bonusTiles) {
    const TilePos from = pawn != nullptr ? pawn->MapPos() : InvalidMapPos;
    return _pawnMovementCalculator->GetMovementTilesForPawn(pawn, from, bonusTiles, buff, -1, false);
}

void BoardManager::GetPawnsMovementRange(PawnHandler* pawn, int& range, bool& ignoreObstacles) {
    range = pawn != nullptr ? pawn->MovementRange : 0;
    ignoreObstacles = false;
    IPathingTraversal* traversal = nullptr;
    if (pawn != nullptr && pawn->TryGetAbilityComponent(traversal)) {
        range = traversal->GetMovementRange();
        ignoreObstacles = traversal->GetIgnoreObstacles();
    }
}

std::optional<std::vector<TilePos>> BoardManager::GetPathFromPawnToTile(PawnHandler* pawn, TilePos target) {
    if (pawn == nullptr) {
        return std::nullopt;
    }
    int range = 0;
    bool ignoreObstacles = false;
    GetPawnsMovementRange(pawn, range, ignoreObstacles);
    return _pawnMovementCalculator->GetPathToGivenTile(pawn, pawn->MapPos(), target, range, ignoreObstacles);
}

int BoardManager::GetPathDistance(PawnHandler* pawn, TilePos from, TilePos to) {
    const int range = pawn != nullptr ? pawn->MovementRange : 0;
    return _pawnMovementCalculator->GetPathDistance(pawn, from, to, range, false);
}

} // namespace virel
