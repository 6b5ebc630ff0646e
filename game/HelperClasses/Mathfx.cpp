#include "game/HelperClasses/Mathfx.h"

#include <algorithm>

namespace virel {

float Mathfx::SqrShortestDistanceToLine(const glm::vec2& lineStart, const glm::vec2& lineEnd, const glm::vec2& point) {
    const glm::vec2 ab = lineStart - lineEnd;
    const float l = glm::dot(ab, ab);
    if (l == 0.0f) {
        const glm::vec2 pa = point - lineStart;
        return glm::dot(pa, pa);
    }
    const glm::vec2 d = lineEnd - lineStart;
    const float t = std::max(std::min(glm::dot(point - lineStart, d) / l, 1.0f), 0.0f);
    const glm::vec2 off = point - (lineStart + t * d);
    return glm::dot(off, off);
}

} // namespace virel
