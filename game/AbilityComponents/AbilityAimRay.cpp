/*
 * Helpers for aiming an ability along the ground: Flatten makes a level unit direction, Start
 * places the ray from it, Cast sweeps a sphere and PawnOf turns the hit into a pawn. They keep no
 * state between calls.
 */
#include "game/AbilityComponents/AbilityAimRay.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Core/BoardItems/PawnCollider.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

// Drops the height and scales to length 1: (3, 5, 4) becomes (0.6, 0, 0.8). A vertical, zero or
// non-finite direction returns false and leaves flat untouched.
bool AbilityAimRay::Flatten(const glm::vec3& direction, glm::vec3& flat) {
    const glm::vec3 horizontal(direction.x, 0.0f, direction.z);
    const float length = glm::length(horizontal);
    if (!std::isfinite(length) || length < 1e-6f) {
        return false;
    }
    flat = horizontal / length;
    return true;
}

// Expects a direction from Flatten, as right has unit length only then. Facing (1, 0, 0), an
// offset of (1, 2, 3) moves the start by (3, 2, -1).
glm::vec3 AbilityAimRay::Start(const glm::vec3& origin, const glm::vec3& offset, const glm::vec3& direction) {
    const glm::vec3 right(direction.z, 0.0f, -direction.x);
    return origin + offset.x * right + offset.y * glm::vec3(0.0f, 1.0f, 0.0f) + offset.z * direction;
}

bool AbilityAimRay::Cast(const glm::vec3& start, const glm::vec3& direction, float radius, int layerMask,
                         engine::RaycastHit& hit) {
    return engine::Physics::SphereCast(start, radius, direction, hit, kMaxDistance, layerMask);
}

PawnHandler* AbilityAimRay::PawnOf(const engine::RaycastHit& hit) {
    engine::Collider* collider = hit.collider.get();
    if (collider == nullptr) {
        return nullptr;
    }
    PawnCollider* selection = collider->gameObject()->GetComponent<PawnCollider>();
    return selection != nullptr ? selection->parent.get() : nullptr;
}

// Only reading is checked; a bad value is logged and the one held before the call is restored.
void AbilityAimRay::NonNegative(engine::Archive& archive, const char* name, float& value) {
    const float fallback = value;
    archive.Field(name, value);
    if (!archive.IsWriting() && (!std::isfinite(value) || value < 0.0f)) {
        engine::Debug::LogError(archive.context() + ": '" + name + "' must be finite and not negative");
        value = fallback;
    }
}

void AbilityAimRay::SpawnEffect(const std::string& effectTemplate, const glm::vec3& point) {
    if (!effectTemplate.empty()) {
        engine::Templates::Instantiate(effectTemplate, point, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

// kInfiniteAP is a marker, so no cost is taken from it. Otherwise the result stops at 0: 2 less 3
// gives 0.
int AbilityAimRay::APAfterCost(int ap, int cost) {
    return ap == PawnHandler::kInfiniteAP ? ap : std::max(ap - cost, 0);
}

} // namespace virel
