#include "engine/physics/Bounds.h"

namespace engine {

void Bounds::SetMinMax(const glm::vec3& minimum, const glm::vec3& maximum) {
    center = (minimum + maximum) * 0.5f;
    extents = (maximum - minimum) * 0.5f;
}

void Bounds::Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const glm::vec3& point) const {
    const glm::vec3 lo = min();
    const glm::vec3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const glm::vec3 lo = min();
    const glm::vec3 hi = max();
    const glm::vec3 otherLo = other.min();
    const glm::vec3 otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

glm::vec3 Bounds::ClosestPoint(const glm::vec3& point) const { return glm::clamp(point, min(), max()); }

float Bounds::SqrDistance(const glm::vec3& point) const {
    const glm::vec3 d = point - ClosestPoint(point);
    return glm::dot(d, d);
}

} // namespace engine
