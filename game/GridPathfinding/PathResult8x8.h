#pragma once
// Receives a found path as cell indices, goal first. A shortest path on 64
// cells has at most 63 steps.
#include <cstdint>
#include <vector>

#include "game/Core/BoardItems/TilePos.h"

namespace virel {

struct PathResult8x8 {
    static constexpr int MAX_PATH_LENGTH = 63;

    std::uint8_t _length = 0;
    std::uint8_t _cellIndices[MAX_PATH_LENGTH] = {};

    int Length() const { return _length; }

    void AddNode(int cellIndex) {
        if (_length < MAX_PATH_LENGTH) {
            _cellIndices[_length++] = static_cast<std::uint8_t>(cellIndex);
        }
    }

    // Appends the tiles in walking order: the first step after the start first, the goal last.
    void AddNodesToList(std::vector<TilePos>& list) const;
    std::vector<TilePos> AllocateList() const;
};

} // namespace virel
