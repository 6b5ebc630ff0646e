#pragma once
// Board and scene positions. A tile (x, y), each 0..7 on the board, stands at
// the world point (x, 0, y); grids are indexed [x, y].
#include <string>

#include <glm/glm.hpp>

namespace virel {

using TilePos = glm::ivec2;
using WorldPos = glm::vec3;

// "(x, y)", the form the board's messages use.
inline std::string ToText(const TilePos& tile) {
    return "(" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")";
}

} // namespace virel
