#pragma once
// One point of a contact, as seen by the collider that receives the notice.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider;

struct ContactPoint {
    glm::vec3 point{0.0f};   // on the other collider's surface
    glm::vec3 normal{0.0f};  // unit, from the other collider towards this one
    float separation = 0.0f; // negative while the two overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

} // namespace engine
