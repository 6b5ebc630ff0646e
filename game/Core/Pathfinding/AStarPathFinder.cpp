#include "game/Core/Pathfinding/AStarPathFinder.h"

#include <algorithm>
#include <cstdlib>

#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

namespace {

int Manhattan(TilePos a, TilePos b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

} // namespace

AStarPathFinder::PathResult AStarPathFinder::FindPath(TilePos from, TilePos to, Team pawnTeam,
                                                      bool ignoreTeamOnLastTile) {
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return {};
    }
    return FindPath(*kestrel::Service<BoardManager>::Instance(), from, to, pawnTeam, ignoreTeamOnLastTile);
}

AStarPathFinder::PathResult AStarPathFinder::FindPath(const BoardManager& board, TilePos from, TilePos to,
                                                      Team pawnTeam, bool ignoreTeamOnLastTile) {
    std::vector<PathNode> open;
    std::vector<PathNode> closed;
    open.push_back(PathNode{from, TilePos(-1, -1), Manhattan(from, to), 0, Manhattan(from, to)});
    while (!open.empty()) {
        auto best = open.begin();
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (it->fCost < best->fCost) {
                best = it;
            }
        }
        const PathNode current = *best;
        open.erase(best);
        closed.push_back(current);
        if (current.address == to) {
            std::vector<TilePos> path;
            for (TilePos at = to; at != from;) {
                path.push_back(at);
                auto node = std::find_if(closed.begin(), closed.end(), [at](const PathNode& n) { return n.address == at; });
                at = node->parent;
            }
            std::reverse(path.begin(), path.end());
            return PathResult{std::move(path), true};
        }
        for (const TilePos& direction : PawnMovementCalculationHelper::CardinalDirections) {
            const TilePos next = current.address + direction;
            if (!board.IsDirectionTraversable(current.address, direction)) {
                continue;
            }
            const PawnHandler* standing = board.GetPawnOnMapPos(next);
            if (standing != nullptr && standing->PawnTeam != pawnTeam && !(ignoreTeamOnLastTile && next == to)) {
                continue;
            }
            if (std::any_of(closed.begin(), closed.end(), [next](const PathNode& n) { return n.address == next; })) {
                continue;
            }
            const int g = current.gCost + 1;
            const int h = Manhattan(next, to);
            auto known = std::find_if(open.begin(), open.end(), [next](const PathNode& n) { return n.address == next; });
            if (known == open.end()) {
                open.push_back(PathNode{next, current.address, g + h, g, h});
            } else if (g < known->gCost) {
                *known = PathNode{next, current.address, g + h, g, h};
            }
        }
    }
    return PathResult{std::nullopt, false};
}

} // namespace virel
