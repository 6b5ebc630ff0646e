#include "game/HelperClasses/BoardHelpers.h"

#include <algorithm>
#include <cmath>

#include "game/HelperClasses/VectorExtensions.h"

namespace virel {

namespace {

using Utils::Vector::VectorExtensions;

Generator<glm::ivec2> TilesAlongLine(glm::vec3 lineStart, glm::vec3 lineEnd) {
    glm::ivec2 current = VectorExtensions::Round({lineStart.x, lineStart.z});
    co_yield current;
    const glm::vec3 d = lineEnd - lineStart;
    const float squared = glm::dot(d, d);
    const float length = std::sqrt(squared);
    const glm::vec3 u = length > 1e-5f ? d / length : glm::vec3(0.0f);
    const float step = 0.1f;
    float t = 0.0f;
    while (squared > t * t) {
        t += step;
        const glm::ivec2 tile = VectorExtensions::Round({lineStart.x + t * u.x, lineStart.z + t * u.z});
        if (tile != current) {
            current = tile;
            co_yield current;
        }
    }
}

} // namespace

glm::ivec2 BoardHelpers::WorldToTile(const glm::vec3& world) {
    const glm::ivec2 rounded = VectorExtensions::Round({world.x, world.z});
    return {std::clamp(rounded.x, 0, kBoardSize - 1), std::clamp(rounded.y, 0, kBoardSize - 1)};
}

Sequence<glm::ivec2> BoardHelpers::GetTilesAlongLine(const glm::vec3& lineStart, const glm::vec3& lineEnd) {
    return Sequence<glm::ivec2>([lineStart, lineEnd] { return TilesAlongLine(lineStart, lineEnd); });
}

} // namespace virel
