#pragma once
// An axis-aligned box in world space, given by its centre and half size.
#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& centerValue, const glm::vec3& size) : center(centerValue), extents(size * 0.5f) {}

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetMinMax(const glm::vec3& minimum, const glm::vec3& maximum);

    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // The point of the box nearest to `point` (the point itself when inside).
    glm::vec3 ClosestPoint(const glm::vec3& point) const;
    float SqrDistance(const glm::vec3& point) const;
};

} // namespace engine
