#pragma once
// The static face of the current engine's physics world (created on first use):
// settings, manual stepping and scene queries. Queries see every enabled
// collider whose object's layer is in the mask; they do not report colliders
// that contain the start of a ray or the start sphere of a single sphere cast.
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsWorld;

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The current engine's world, created and added as a system when missing.
    static PhysicsWorld& World();

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);
    static bool autoSimulation();
    static void SetAutoSimulation(bool on);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool on);
    static float bounceThreshold();
    static void SetBounceThreshold(float speed);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Two colliders in the world that pass through each other until told otherwise or until
    // either leaves the world (switched off included). Queries ignore it.
    static void IgnoreCollision(const Collider* a, const Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // One step by hand, with automatic simulation off.
    static void Simulate(float dt);
    static void SyncTransforms();

    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray meets, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // SphereCast as if `ignored` were not in the world: a ball's straight flight out of its thrower.
    static bool SphereCastPast(const Collider* ignored, const glm::vec3& origin, float radius,
                               const glm::vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
                               int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the sphere meets, nearest first; a collider the sphere overlaps at
    // its start is reported at distance 0 with point (0, 0, 0) and normal -direction.
    static std::vector<RaycastHit> SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                 float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether SphereCastAll would report any collider other than the two given (either may be null).
    static bool SphereCastMeetsOther(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                     float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                     const Collider* ignoredA, const Collider* ignoredB);
    // The colliders touching or inside the sphere, in the order they joined the world.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

private:
    friend class PhysicsWorld;
    // Drops the remembered world when it goes away.
    static void Forget(const PhysicsWorld* world);
};

} // namespace engine
