#pragma once
// An axis-aligned range of board positions.
#include <glm/glm.hpp>

namespace virel::Utils::Vector {

struct IntPairRange {
    glm::ivec2 min{0};
    glm::ivec2 max{0};

    IntPairRange() = default;
    IntPairRange(int xMin, int xMax, int yMin, int yMax) : min(xMin, yMin), max(xMax, yMax) {}

    // The smaller of the two mins and the larger of the two maxes, per component.
    static IntPairRange Merge(const IntPairRange& a, const IntPairRange& b) {
        IntPairRange r;
        r.min = glm::min(a.min, b.min);
        r.max = glm::max(a.max, b.max);
        return r;
    }
    // Widened per component so that it holds the point.
    static IntPairRange Encapsulate(const IntPairRange& range, const glm::ivec2& point) {
        IntPairRange r;
        r.min = glm::min(range.min, point);
        r.max = glm::max(range.max, point);
        return r;
    }

    friend bool operator==(const IntPairRange&, const IntPairRange&) = default;
};

} // namespace virel::Utils::Vector
