#pragma once
// Keeps the board's tile objects by position, lights and clears them, and
// remembers what it lit since the last clear.
#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class TileHandler;

class TileHighlightHelper {
public:
    enum class eHighlightType {
        MOVEMENT = 0,
        ABILITY = 1,
        SELECTION = 2,
        OPPONENT_SELECTED = 3,
        ALLY_SELECTED = 4,
        BONUS_MOVEMENT = 5,
    };

    // Forgets every tile object and highlight.
    void Init();
    // Stores the object at its own MapPos.
    void RegisterMovableTile(TileHandler* tile);
    void SetTileEnabled(TilePos tile, bool enabled);

    void HighlightTiles(const std::vector<TilePos>& tiles, eHighlightType type, bool shouldClearTiles);
    void ClearHighlights();

    TileHandler* GetTileHandler(TilePos tile) const;
    // The tile objects of what is lit, in order (none where a position has no object); valid until the next call.
    const std::vector<TileHandler*>& GetHighlightedTiles();
    const std::vector<TilePos>& CurrentHighlights() const { return _currentHighlights; }

private:
    std::array<std::array<engine::Ref<TileHandler>, 8>, 8> _movableTileMatrix;
    std::vector<TilePos> _currentHighlights;
    std::vector<TileHandler*> _highlightedTilesCache;
};

} // namespace virel
