#pragma once
// What a collision notice carries: the other collider and its body, the contact
// points (the longest-standing first), the impulse the solver applied to this
// side in the step, and the velocity of the other side relative to this one at
// the start of that step.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Ref<Collider> collider;
    std::vector<ContactPoint> contacts;
    glm::vec3 impulse{0.0f};
    glm::vec3 relativeVelocity{0.0f};

    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
    // The other side's body transform when it has a body, else its collider's.
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    // A default point when out of range (logged).
    ContactPoint GetContact(int index) const;
};

} // namespace engine
