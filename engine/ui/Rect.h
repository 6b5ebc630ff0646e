#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size.
#include <glm/glm.hpp>

#include "engine/io/Json.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float w, float h) : x(xValue), y(yValue), width(w), height(h) {}
    static Rect MinMax(glm::vec2 min, glm::vec2 max) { return Rect(min.x, min.y, max.x - min.x, max.y - min.y); }

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // The lower edges are inside, the upper ones are not.
    bool Contains(glm::vec2 point) const { return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height; }
    bool Overlaps(const Rect& other) const {
        return other.x < xMax() && other.xMax() > x && other.y < yMax() && other.yMax() > y;
    }
    // The overlap of the two; zero-sized when they do not meet.
    Rect Intersect(const Rect& other) const {
        const glm::vec2 lo = glm::max(min(), other.min());
        const glm::vec2 hi = glm::max(lo, glm::min(max(), other.max()));
        return MinMax(lo, hi);
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// [x, y, width, height]
void to_json(Json& out, const Rect& rect);
void from_json(const Json& in, Rect& rect);

} // namespace engine
