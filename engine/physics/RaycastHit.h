#pragma once
// One hit of a ray or sphere cast.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    // Where the cast touched the collider; (0, 0, 0) for a sphere that overlapped it at its start.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;

    Rigidbody* rigidbody() const;
    // The hit body's transform when the collider has a body, else the collider's.
    Transform* transform() const;
};

} // namespace engine
