#pragma once
// A* on the 8x8 board over bit masks: walls below (south) and left of (west)
// each cell, and blocked cells. Every step costs 1 and the Manhattan estimate
// never overestimates, so the first time the goal leaves the open set its cost
// is the walking distance. The whole working state lives on the stack.
#include <cstdint>

#include "game/Core/BoardItems/TilePos.h"
#include "game/GridPathfinding/Grid8x8.h"
#include "game/GridPathfinding/IMinHeapNode.h"
#include "game/GridPathfinding/IPathReceiver.h"
#include "game/GridPathfinding/PathLengthResult.h"
#include "game/GridPathfinding/PathResult8x8.h"
#include "game/GridPathfinding/UnsafeBinaryMinHeap.h"

namespace virel {

class AStar8x8 {
public:
    struct HeapNode8x8 {
        std::uint8_t CellIndex = 0;
        std::uint8_t ExpectedCost = 0;  // cost so far plus the estimate to the goal

        int UniqueID() const { return CellIndex; }
        int SortValue() const { return ExpectedCost; }
    };
    static_assert(sizeof(HeapNode8x8) == 2);
    static_assert(IMinHeapNode<HeapNode8x8>);

    static constexpr TilePos NeighbourOffsets[4] = {TilePos(0, 1), TilePos(1, 0), TilePos(0, -1), TilePos(-1, 0)};

    static bool TryCalculateDistance(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                                     std::uint64_t blocked, PathLengthResult& result);
    // The length of a shortest walk (what Search's path counts), found without a heap by widening
    // the reached cells one step at a time over the masks; 0 when the ends are the same tile.
    static bool WalkingDistance(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                                std::uint64_t blocked, int& length);
    // Drops the remembered distances, so that a measurement starts cold.
    static void ForgetDistances();
    static bool TryCalculatePath(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                                 std::uint64_t blocked, PathResult8x8& result);

    // The one search behind both forms; the receiver gets the goal first and the step after the start last.
    template <IPathReceiver Receiver>
    static bool Search(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                       std::uint64_t blocked, Receiver& receiver);

    // True when a step between two orthogonal neighbours crosses no wall.
    static bool StepOpen(TilePos from, TilePos to, std::uint64_t wallsSouth, std::uint64_t wallsWest) {
        if (from.x == to.x) {
            return (wallsSouth & Grid8x8::MaskFromCoord(from.x, from.y > to.y ? from.y : to.y)) == 0;
        }
        return (wallsWest & Grid8x8::MaskFromCoord(from.x > to.x ? from.x : to.x, from.y)) == 0;
    }

private:
    static int Estimate(TilePos a, TilePos b) {
        const int dx = a.x > b.x ? a.x - b.x : b.x - a.x;
        const int dy = a.y > b.y ? a.y - b.y : b.y - a.y;
        return dx + dy;
    }
    static bool Enterable(TilePos from, TilePos to, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                          std::uint64_t blocked) {
        return Grid8x8::IsInGridBounds(to) && (blocked & Grid8x8::MaskFromCoord(to)) == 0 &&
               StepOpen(from, to, wallsSouth, wallsWest);
    }
};

template <IPathReceiver Receiver>
bool AStar8x8::Search(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                      std::uint64_t blocked, Receiver& receiver) {
    // Off-board ends would index outside the working arrays.
    if (!Grid8x8::IsInGridBounds(start) || !Grid8x8::IsInGridBounds(goal)) {
        return false;
    }
    if (start == goal) {
        return true;
    }
    const int startIndex = Grid8x8::IndexFromCoord(start);
    const int goalIndex = Grid8x8::IndexFromCoord(goal);
    if ((blocked & (Grid8x8::MaskFromIndex(goalIndex) | Grid8x8::MaskFromIndex(startIndex))) != 0) {
        return false;
    }

    std::uint8_t cost[Grid8x8::NUM_CELLS];
    for (std::uint8_t& c : cost) {
        c = 255;
    }
    cost[startIndex] = 0;
    HeapNode8x8 storage[Grid8x8::NUM_CELLS];
    UnsafeBinaryMinHeap<HeapNode8x8> heap(storage);
    heap.Push(HeapNode8x8{static_cast<std::uint8_t>(startIndex), static_cast<std::uint8_t>(Estimate(start, goal))});
    std::uint64_t open = Grid8x8::MaskFromIndex(startIndex);

    while (heap.Length() > 0) {
        const HeapNode8x8 node = heap.PopMinimum();
        const int current = node.CellIndex;
        const TilePos c = Grid8x8::CoordFromIndex(current);
        if (current == goalIndex) {
            // Walk back along strictly falling costs; the bound only guards against inconsistent masks.
            TilePos walk = c;
            for (int guard = 0; guard < Grid8x8::NUM_CELLS && walk != start; ++guard) {
                receiver.AddNode(Grid8x8::IndexFromCoord(walk));
                int bestCost = 255;
                TilePos best = walk;
                for (const TilePos& offset : NeighbourOffsets) {
                    const TilePos n = walk + offset;
                    if (!Enterable(walk, n, wallsSouth, wallsWest, blocked)) {
                        continue;
                    }
                    const int nCost = cost[Grid8x8::IndexFromCoord(n)];
                    if (nCost < bestCost) {
                        bestCost = nCost;
                        best = n;
                    }
                }
                if (best == walk) {
                    return false;
                }
                walk = best;
            }
            return true;
        }
        const int g = cost[current] + 1;
        open &= ~Grid8x8::MaskFromIndex(current);
        for (const TilePos& offset : NeighbourOffsets) {
            const TilePos n = c + offset;
            if (!Enterable(c, n, wallsSouth, wallsWest, blocked)) {
                continue;
            }
            const int nIndex = Grid8x8::IndexFromCoord(n);
            if (g >= cost[nIndex]) {
                continue;
            }
            cost[nIndex] = static_cast<std::uint8_t>(g);
            const HeapNode8x8 next{static_cast<std::uint8_t>(nIndex), static_cast<std::uint8_t>(g + Estimate(n, goal))};
            if ((open & Grid8x8::MaskFromIndex(nIndex)) != 0) {
                heap.DecreaseValue(next);
            } else {
                heap.Push(next);
                open |= Grid8x8::MaskFromIndex(nIndex);
            }
        }
    }
    return false;
}

} // namespace virel
