#include "game/GridPathfinding/PathResult8x8.h"

#include "game/GridPathfinding/Grid8x8.h"

namespace virel {

void PathResult8x8::AddNodesToList(std::vector<TilePos>& list) const {
    if (list.capacity() < _length) {
        list.reserve(_length);
    }
    for (int i = _length - 1; i >= 0; --i) {
        list.push_back(Grid8x8::CoordFromIndex(_cellIndices[i]));
    }
}

std::vector<TilePos> PathResult8x8::AllocateList() const {
    std::vector<TilePos> list;
    list.reserve(_length);
    AddNodesToList(list);
    return list;
}

} // namespace virel
