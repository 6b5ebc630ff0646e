#include "game/GridPathfinding/AStar8x8.h"

namespace virel {

bool AStar8x8::TryCalculateDistance(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                                    std::uint64_t blocked, PathLengthResult& result) {
    return Search(start, goal, wallsSouth, wallsWest, blocked, result);
}

bool AStar8x8::TryCalculatePath(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                                std::uint64_t blocked, PathResult8x8& result) {
    return Search(start, goal, wallsSouth, wallsWest, blocked, result);
}

} // namespace virel
