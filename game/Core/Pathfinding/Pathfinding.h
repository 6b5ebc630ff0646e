#pragma once
// Walking distances and paths between any two tiles, without a range limit,
// from one team's point of view: obstacles and the other team's pawns block,
// the team's own pawns never do. The board keeps the shared masks current.
#include <cstdint>
#include <vector>

#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class Pathfinding {
public:
    struct InputData {
        std::uint64_t BlockedTilesMask = 0;
        std::uint64_t GuttersSouthMask = 0;  // wall between the tile and the one at y - 1
        std::uint64_t GuttersWestMask = 0;   // wall between the tile and the one at x - 1
        std::uint64_t _team1PawnPositions = 0;
        std::uint64_t _team2PawnPositions = 0;

        void Reset();
        void SetTileBlocked(TilePos tile);
        void SetTileUnblocked(TilePos tile);
        void RegisterBlockerGutterSouth(TilePos tile);
        void RegisterBlockerGutterWest(TilePos tile);
        void RegisterPawn(Team team, TilePos tile);
        void UnregisterPawn(Team team, TilePos tile);
        std::uint64_t GetPawnPositions(Team team) const;
        // Obstacles plus the opposing team's pawns, less the goal's pawn bit when asked.
        std::uint64_t GetBlockedTiles(Team team, bool ignoreBlockingPawnOnLastTile, TilePos goal) const;
    };

    // The one shared picture of the board.
    static InputData Data;

    static bool TryCalculateDistance(TilePos start, TilePos goal, Team team, int& distance,
                                     bool ignoreBlockingPawnOnLastTile);
    // Found: the list is emptied and holds the path from the first step after the start to the goal.
    // Not found: the list is left as it was.
    static bool TryCalculatePath(TilePos start, TilePos goal, Team team, std::vector<TilePos>& path,
                                 bool ignoreBlockingPawnOnLastTile);
    static bool TryCalculatePath_Alloc(TilePos start, TilePos goal, Team team, std::vector<TilePos>& path,
                                       bool ignoreBlockingPawnOnLastTile);
    // Obstacles and walls only.
    static bool TryCalculatePathNoPawnBlocking(const InputData& data, TilePos start, TilePos goal,
                                               std::vector<TilePos>& path);
};

} // namespace virel
