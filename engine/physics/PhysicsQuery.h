#pragma once
// Ray casts, sphere casts and overlap tests against one physics world.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
struct btDbvtNode;

namespace engine {

class Collider;
class PhysicsWorld;

class PhysicsQuery {
public:
    explicit PhysicsQuery(PhysicsWorld& world) : _world(world) {}

    // Nearest first; only the nearest unless `all`.
    std::vector<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    int layerMask, QueryTriggerInteraction triggers, bool all);
    // Only `all` reports the colliders the sphere overlaps at its start (first, at distance 0).
    // `ignored` (may be null) is passed through as if it were not in the world.
    std::vector<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                       float maxDistance, int layerMask, QueryTriggerInteraction triggers, bool all,
                                       const Collider* ignored = nullptr);
    // Whether SphereCast(..., all) would report any collider other than the two given (either may
    // be null), without working out the hits it would report.
    bool SphereCastMeetsOther(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers, const Collider* ignoredA,
                              const Collider* ignoredB);
    std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);

private:
    // SphereCast's sweep: the start overlaps, then Bullet's exact sweep against each object on the
    // path, with each hit made exact.
    std::vector<RaycastHit> Sweep(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                  int layerMask, QueryTriggerInteraction triggers, bool all, const Collider* ignored);
    // What both sphere casts work out first, after bringing the world up to date.
    struct CastStart {
        bool moves = false;
        glm::vec3 unit{0.0f};
        bool hitTriggers = false;
        float castRadius = 0.0f;
    };
    // False, with the error logged, for a negative radius.
    bool BeginCast(float radius, const glm::vec3& direction, float maxDistance, QueryTriggerInteraction triggers,
                   CastStart& cast);
    bool HitsTriggers(QueryTriggerInteraction triggers) const;
    static bool Accepts(const Collider* collider, int layerMask, bool hitTriggers);
    // A finite cast length that still reaches past everything in the world.
    float CastLength(const glm::vec3& origin, float maxDistance) const;
    // Colliders whose world box meets the given box, in joining order.
    // In a list kept for the next ask: read it before asking again.
    const std::vector<Collider*>& Candidates(const glm::vec3& boxMin, const glm::vec3& boxMax) const;
    // The colliders of the given Bullet objects (a body's object stands for its solid ones), in
    // joining order, in the same kept list.
    const std::vector<Collider*>& CollidersOf(const std::vector<const btCollisionObject*>& objects) const;
    static void SortHits(std::vector<RaycastHit>& hits);
    // Bullet's hit distance, made exact against the collider's own geometry; false when the cast misses it.
    static bool Refine(const Collider* collider, const glm::vec3& origin, const glm::vec3& unit, float radius,
                       float reach, float& distance);

    // The Bullet objects a sweep over one layer mask and trigger rule may keep a hit of, gathered
    // once while nothing a query could see changes: a planning's many line questions then test
    // each of them by its broadphase box instead of walking the whole broadphase every time.
    const std::vector<btCollisionObject*>& KeepableObjects(int layerMask, bool hitTriggers);

    struct KeepableList {
        std::uint64_t revision = 0;
        std::uint64_t poseChanges = 0;
        int objectCount = -1;
        int layerMask = 0;
        bool hitTriggers = false;
        std::vector<btCollisionObject*> objects;
    };
    KeepableList _keepable;
    // Scratch lists of Candidates, kept so that a box test allocates nothing once warm.
    mutable std::vector<const btCollisionObject*> _boxObjects;
    mutable std::vector<Collider*> _candidates;
    // A sweep's scratch: its broadphase walk and the objects met on its path.
    std::vector<const btDbvtNode*> _walk;
    std::vector<btCollisionObject*> _pathObjects;
    PhysicsWorld& _world;
};

} // namespace engine
