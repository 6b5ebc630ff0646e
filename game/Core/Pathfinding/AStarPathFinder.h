#pragma once
// The older, list-based path search over the live board. No game feature
// calls it; it stays for tools and comparisons with the mask search.
#include <optional>
#include <vector>

#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class BoardManager;

class AStarPathFinder {
public:
    struct PathNode {
        TilePos address{0, 0};
        TilePos parent{-1, -1};
        int fCost = 0;
        int gCost = 0;
        int hCost = 0;

        friend bool operator==(const PathNode& a, const PathNode& b) { return a.address == b.address; }
    };

    struct PathResult {
        std::optional<std::vector<TilePos>> path;  // after the start, up to the target
        bool reachedTarget = false;
    };

    // Steps must pass the board's traversability test and may not enter a pawn of another
    // team, except the target itself when ignoreTeamOnLastTile is set.
    static PathResult FindPath(const BoardManager& board, TilePos from, TilePos to, Team pawnTeam,
                               bool ignoreTeamOnLastTile);
    // The same over the board service; nothing when there is none.
    static PathResult FindPath(TilePos from, TilePos to, Team pawnTeam, bool ignoreTeamOnLastTile);
};

} // namespace virel
