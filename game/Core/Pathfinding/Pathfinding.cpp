#include "game/Core/Pathfinding/Pathfinding.h"

#include "game/GridPathfinding/AStar8x8.h"
#include "game/GridPathfinding/Grid8x8.h"

namespace virel {

Pathfinding::InputData Pathfinding::Data;

namespace {

// Masks are only touched for on-board tiles; a shift by an off-board index is undefined.
std::uint64_t BitOf(TilePos tile) {
    return Grid8x8::IsInGridBounds(tile) ? Grid8x8::MaskFromCoord(tile) : 0;
}

} // namespace

void Pathfinding::InputData::Reset() {
    BlockedTilesMask = 0;
    GuttersSouthMask = 0;
    GuttersWestMask = 0;
    _team1PawnPositions = 0;
    _team2PawnPositions = 0;
}

void Pathfinding::InputData::SetTileBlocked(TilePos tile) { BlockedTilesMask |= BitOf(tile); }
void Pathfinding::InputData::SetTileUnblocked(TilePos tile) { BlockedTilesMask &= ~BitOf(tile); }
void Pathfinding::InputData::RegisterBlockerGutterSouth(TilePos tile) { GuttersSouthMask |= BitOf(tile); }
void Pathfinding::InputData::RegisterBlockerGutterWest(TilePos tile) { GuttersWestMask |= BitOf(tile); }

void Pathfinding::InputData::RegisterPawn(Team team, TilePos tile) {
    (team == Team::Team1 ? _team1PawnPositions : _team2PawnPositions) |= BitOf(tile);
}

void Pathfinding::InputData::UnregisterPawn(Team team, TilePos tile) {
    (team == Team::Team1 ? _team1PawnPositions : _team2PawnPositions) &= ~BitOf(tile);
}

std::uint64_t Pathfinding::InputData::GetPawnPositions(Team team) const {
    return team == Team::Team1 ? _team1PawnPositions : _team2PawnPositions;
}

std::uint64_t Pathfinding::InputData::GetBlockedTiles(Team team, bool ignoreBlockingPawnOnLastTile, TilePos goal) const {
    std::uint64_t opponents = team == Team::Team1 ? _team2PawnPositions : _team1PawnPositions;
    if (ignoreBlockingPawnOnLastTile) {
        opponents &= ~BitOf(goal);
    }
    return BlockedTilesMask | opponents;
}

bool Pathfinding::TryCalculateDistance(TilePos start, TilePos goal, Team team, int& distance,
                                       bool ignoreBlockingPawnOnLastTile) {
    PathLengthResult result;
    const bool found = AStar8x8::TryCalculateDistance(start, goal, Data.GuttersSouthMask, Data.GuttersWestMask,
                                                      Data.GetBlockedTiles(team, ignoreBlockingPawnOnLastTile, goal),
                                                      result);
    distance = found ? result.Length : 0;
    return found;
}

bool Pathfinding::TryCalculatePath(TilePos start, TilePos goal, Team team, std::vector<TilePos>& path,
                                   bool ignoreBlockingPawnOnLastTile) {
    PathResult8x8 result;
    if (!AStar8x8::TryCalculatePath(start, goal, Data.GuttersSouthMask, Data.GuttersWestMask,
                                    Data.GetBlockedTiles(team, ignoreBlockingPawnOnLastTile, goal), result)) {
        return false;
    }
    path.clear();
    result.AddNodesToList(path);
    return true;
}

bool Pathfinding::TryCalculatePath_Alloc(TilePos start, TilePos goal, Team team, std::vector<TilePos>& path,
                                         bool ignoreBlockingPawnOnLastTile) {
    path = std::vector<TilePos>();
    path.reserve(16);
    return TryCalculatePath(start, goal, team, path, ignoreBlockingPawnOnLastTile);
}

bool Pathfinding::TryCalculatePathNoPawnBlocking(const InputData& data, TilePos start, TilePos goal,
                                                 std::vector<TilePos>& path) {
    PathResult8x8 result;
    if (!AStar8x8::TryCalculatePath(start, goal, data.GuttersSouthMask, data.GuttersWestMask, data.BlockedTilesMask,
                                    result)) {
        return false;
    }
    path.clear();
    result.AddNodesToList(path);
    return true;
}

} // namespace virel
