#include "game/Core/ManagerHelpers/TileHighlightHelper.h"

#include <string>

#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

bool OnBoard(TilePos tile) { return tile.x >= 0 && tile.x < 8 && tile.y >= 0 && tile.y < 8; }

void Light(TileHandler& tile, TileHighlightHelper::eHighlightType type) {
    using Type = TileHighlightHelper::eHighlightType;
    switch (type) {
        case Type::MOVEMENT:
            tile.HiglightTileForMovement(true);
            break;
        case Type::ABILITY:
            tile.HighlightTileForAbility(true);
            break;
        case Type::SELECTION:
            tile.HighlightTileForSelection(true);
            break;
        case Type::OPPONENT_SELECTED:
            tile.HighlightTileForOpponentSelection(true);
            break;
        case Type::ALLY_SELECTED:
            tile.HighlightTileForAllySelection(true);
            break;
        case Type::BONUS_MOVEMENT:
            tile.HighlightTileForBonusMovement(true);
            break;
    }
}

} // namespace

void TileHighlightHelper::Init() {
    for (auto& column : _movableTileMatrix) {
        for (auto& tile : column) {
            tile.reset();
        }
    }
    _currentHighlights.clear();
    _currentHighlights.reserve(64);
    _highlightedTilesCache.clear();
    _highlightedTilesCache.reserve(64);
}

void TileHighlightHelper::RegisterMovableTile(TileHandler* tile) {
    if (tile == nullptr || !OnBoard(tile->MapPos())) {
        return;
    }
    _movableTileMatrix[tile->MapPos().x][tile->MapPos().y] = tile;
}

void TileHighlightHelper::SetTileEnabled(TilePos tile, bool enabled) {
    TileHandler* handler = GetTileHandler(tile);
    if (handler == nullptr) {
        VirelLog::Error("No TileHandler at coordinates " + std::to_string(tile.x) + "," + std::to_string(tile.y));
        return;
    }
    handler->SetEnabled(enabled);
}

void TileHighlightHelper::HighlightTiles(const std::vector<TilePos>& tiles, eHighlightType type, bool shouldClearTiles) {
    // Lighting what is already remembered must survive the clear below.
    const std::vector<TilePos> ownCopy = &tiles == &_currentHighlights ? tiles : std::vector<TilePos>();
    const std::vector<TilePos>& request = &tiles == &_currentHighlights ? ownCopy : tiles;
    if (shouldClearTiles) {
        ClearHighlights();
    }
    for (const TilePos& position : request) {
        TileHandler* tile = GetTileHandler(position);
        if (tile == nullptr) {
            VirelLog::Error("The position asked is somehow null, [" + std::to_string(position.x) + ", " +
                            std::to_string(position.y) + "]");
            continue;
        }
        Light(*tile, type);
    }
    if (shouldClearTiles) {
        _currentHighlights.clear();
    }
    _currentHighlights.insert(_currentHighlights.end(), request.begin(), request.end());
}

void TileHighlightHelper::ClearHighlights() {
    for (const TilePos& position : _currentHighlights) {
        if (TileHandler* tile = GetTileHandler(position)) {
            tile->ClearHighlight();
        }
    }
    _currentHighlights.clear();
}

TileHandler* TileHighlightHelper::GetTileHandler(TilePos tile) const {
    if (!OnBoard(tile)) {
        return nullptr;
    }
    return _movableTileMatrix[tile.x][tile.y].get();
}

const std::vector<TileHandler*>& TileHighlightHelper::GetHighlightedTiles() {
    _highlightedTilesCache.clear();
    for (const TilePos& position : _currentHighlights) {
        _highlightedTilesCache.push_back(GetTileHandler(position));
    }
    return _highlightedTilesCache;
}

} // namespace virel
