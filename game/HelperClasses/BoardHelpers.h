#pragma once
// Board geometry over world points.
#include <glm/glm.hpp>

#include "game/HelperClasses/Sequence.h"

namespace virel {

class BoardHelpers {
public:
    static constexpr int kBoardSize = 8;

    // The tile a world point stands on: x and z rounded half to even, then clamped to 0..7.
    static glm::ivec2 WorldToTile(const glm::vec3& world);

    // The tiles met along a segment, from the start tile on, each listed once (lazy).
    // The segment is sampled every 0.1 world units of its 3D length, so a tile it only
    // clips at a corner may be missed and the last sample may lie up to 0.1 beyond the end.
    static Sequence<glm::ivec2> GetTilesAlongLine(const glm::vec3& lineStart, const glm::vec3& lineEnd);
};

} // namespace virel
