#include "engine/physics/Collision.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject* Collision::gameObject() const {
    Collider* other = collider.get();
    return other != nullptr ? other->gameObject() : nullptr;
}

Rigidbody* Collision::rigidbody() const {
    Collider* other = collider.get();
    return other != nullptr ? other->attachedRigidbody() : nullptr;
}

Transform* Collision::transform() const {
    if (Rigidbody* body = rigidbody()) {
        return body->transform();
    }
    Collider* other = collider.get();
    return other != nullptr ? other->transform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const {
    if (index < 0 || index >= contactCount()) {
        Debug::LogError("Collision::GetContact: index " + std::to_string(index) + " is out of range");
        return ContactPoint();
    }
    return contacts[static_cast<std::size_t>(index)];
}

} // namespace engine
