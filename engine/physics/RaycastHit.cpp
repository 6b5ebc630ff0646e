/*
 * Resolves a cast's hit to a body and a transform through its collider reference; both answers are
 * null when that reference yields no collider.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const {
    Collider* hit = collider.get();
    return hit != nullptr ? hit->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* body = rigidbody()) {
        return body->transform();
    }
    Collider* hit = collider.get();
    return hit != nullptr ? hit->transform() : nullptr;
}

} // namespace engine
