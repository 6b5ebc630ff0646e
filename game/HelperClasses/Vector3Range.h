/*
 * Keeps a box as two corners and tests or clamps points against it one axis at a time.
 */
#pragma once
// An axis-aligned box in the scene.
#include <glm/glm.hpp>

namespace virel::Utils::Vector {

struct Vector3Range {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    Vector3Range() = default;
    // Corners are stored as given, not sorted, so callers pass the smaller value of each axis in
    // minimum.
    Vector3Range(const glm::vec3& minimum, const glm::vec3& maximum) : min(minimum), max(maximum) {}

    // Both ends included.
    bool Contains(const glm::vec3& point) const {
        for (int i = 0; i < 3; ++i) {
            if (point[i] < min[i] || point[i] > max[i]) {
                return false;
            }
        }
        return true;
    }
    // Changes the point in place: with x from 0 to 5, 7 becomes 5.
    void ClampPoint(glm::vec3& point) const {
        for (int i = 0; i < 3; ++i) {
            if (point[i] < min[i]) {
                point[i] = min[i];
            } else if (point[i] > max[i]) {
                point[i] = max[i];
            }
        }
    }
};

} // namespace virel::Utils::Vector
