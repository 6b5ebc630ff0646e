#pragma once
// Board queries shared by the abilities.
#include <functional>
#include <set>

#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class AbilityHelpers {
public:
    struct TileLess {
        bool operator()(const TilePos& a, const TilePos& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
    };
    using TileSet = std::set<TilePos, TileLess>;

    // Refills `availableTiles` with the orthogonal neighbours reachable from `fromPosition` and,
    // from each of them, the two tiles one perpendicular step further, that pass `predicate`.
    static void GetReachableAdjacentTilesWhere(TilePos fromPosition, TileSet& availableTiles,
                                               const std::function<bool(TilePos)>& predicate);
    // Every physics layer but the board's floor, selection, fluff-ball and damage-gate layers.
    static int GetAimSelectLayerMask();
};

} // namespace virel
