#pragma once
// The ray the direction-aimed abilities cast from their pawn, and the small
// shared pieces of their teleport-style movements.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Archive.h"
#include "engine/physics/RaycastHit.h"

namespace virel {

class PawnHandler;

class AbilityAimRay {
public:
    static constexpr float kMaxDistance = 100.0f;

    // The aim as a horizontal unit vector; false for a direction without horizontal length.
    static bool Flatten(const glm::vec3& direction, glm::vec3& flat);
    // origin + offset.x along the aim's right (d.z, 0, -d.x), offset.y up, offset.z along the aim.
    static glm::vec3 Start(const glm::vec3& origin, const glm::vec3& offset, const glm::vec3& direction);
    // The first collider the sphere meets within kMaxDistance on the layers.
    static bool Cast(const glm::vec3& start, const glm::vec3& direction, float radius, int layerMask,
                     engine::RaycastHit& hit);
    // The pawn a hit collider selects (its PawnCollider), or none.
    static PawnHandler* PawnOf(const engine::RaycastHit& hit);

    // Reads a duration or radius; a negative or non-finite value is reported and the default kept.
    static void NonNegative(engine::Archive& archive, const char* name, float& value);
    // A one-shot effect at the point with no rotation; the template decides when it goes.
    static void SpawnEffect(const std::string& effectTemplate, const glm::vec3& point);
    // The pawn's points after paying `cost`, as the pawn's setter would leave them.
    static int APAfterCost(int ap, int cost);
};

} // namespace virel
