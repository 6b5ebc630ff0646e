#pragma once
// Small plane geometry.
#include <glm/glm.hpp>

namespace virel {

class Mathfx {
public:
    // The squared distance from `point` to the segment from `lineStart` to `lineEnd`.
    static float SqrShortestDistanceToLine(const glm::vec2& lineStart, const glm::vec2& lineEnd,
                                           const glm::vec2& point);
};

} // namespace virel
