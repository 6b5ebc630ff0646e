// Lighting the tiles where the selected pawn can move and an ability can act.
#include "game/Core/Managers/BoardManager.h"

#include "game/Core/Abilities/IMovementSpeedBuff.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/ManagerHelpers/TileHighlightHelper.h"

namespace virel {

using HighlightType = TileHighlightHelper::eHighlightType;

void BoardManager::HighlightMovementTilesForPawn(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    IMovementSpeedBuff* speedBuff = nullptr;
    if (pawn->TryGetAbilityComponent(speedBuff)) {
        std::vector<TilePos> bonusTiles;
        const std::vector<TilePos>& tiles = GetFinalMovementTilesForPawn(pawn, speedBuff, bonusTiles);
        _tileHighlighter->HighlightTiles(tiles, HighlightType::MOVEMENT, true);
        _tileHighlighter->HighlightTiles(bonusTiles, HighlightType::BONUS_MOVEMENT, false);
    } else {
        _tileHighlighter->HighlightTiles(GetFinalMovementTilesForPawn(pawn, 1), HighlightType::MOVEMENT, true);
    }
    OnHighlightMovementTiles();
}

void BoardManager::HighlightAbilityTiles(const std::vector<TilePos>& tiles, std::function<void(TilePos)> onTilePicked) {
    _onAbilityTilePicked = std::move(onTilePicked);
    _tileHighlighter->HighlightTiles(tiles, HighlightType::ABILITY, true);
    OnHighlightAbilityTiles();
}

void BoardManager::HighlightSelectedTiles(const std::vector<TilePos>& tiles) {
    _tileHighlighter->HighlightTiles(tiles, HighlightType::SELECTION, true);
}

void BoardManager::HighlightOpponentSelectedTiles(const std::vector<TilePos>& tiles) {
    _tileHighlighter->HighlightTiles(tiles, HighlightType::OPPONENT_SELECTED, true);
}

void BoardManager::HighlightAllySelectedTiles(const std::vector<TilePos>& tiles) {
    _tileHighlighter->HighlightTiles(tiles, HighlightType::ALLY_SELECTED, true);
}

void BoardManager::ClearAllTileHighlights() { _tileHighlighter->ClearHighlights(); }

void BoardManager::OnAbilityHighlightedTilePicked(TilePos tile) {
    _tileHighlighter->ClearHighlights();
    // Taken out first: the callback may start a new ability highlight of its own.
    std::function<void(TilePos)> callback = std::move(_onAbilityTilePicked);
    _onAbilityTilePicked = nullptr;
    if (callback) {
        callback(tile);
    }
}

} // namespace virel
