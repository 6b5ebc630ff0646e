/*
 * Answers two board questions through the BoardManager service and keeps no state of its own.
 * Without that service the tile query leaves the set empty and the mask excludes nothing.
 */
#include "game/Core/Abilities/AbilityHelpers.h"

#include "game/Core/Managers/BoardManager.h"

namespace virel {

void AbilityHelpers::GetReachableAdjacentTilesWhere(TilePos fromPosition, TileSet& availableTiles,
                                                    const std::function<bool(TilePos)>& predicate) {
    availableTiles.clear();
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    const BoardManager* board = kestrel::Service<BoardManager>::Instance();
    static const TilePos kDirections[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const TilePos& d : kDirections) {
        if (!board->IsDirectionTraversable(fromPosition, d)) {
            continue;
        }
        const TilePos n = fromPosition + d;
        if (predicate(n)) {
            availableTiles.insert(n);
        }
        // For d = (0, -1) the perpendicular steps are (1, 0) and (-1, 0). They are tried even when
        // the predicate rejected n, and a diagonal reached through two neighbours is stored once
        // by the set.
        for (const TilePos& p : {TilePos{-d.y, d.x}, TilePos{d.y, -d.x}}) {
            if (board->IsDirectionTraversable(n, p) && predicate(n + p)) {
                availableTiles.insert(n + p);
            }
        }
    }
}

int AbilityHelpers::GetAimSelectLayerMask() {
    int excluded = 0;
    if (kestrel::Service<BoardManager>::IsValid()) {
        const BoardManager* board = kestrel::Service<BoardManager>::Instance();
        excluded = board->FloorLayerMask() | board->SelectionColliderLayerMask() | board->FluffBallMask() |
                   board->DamageGateLayerMask();
    }
    return ~excluded;
}

} // namespace virel
