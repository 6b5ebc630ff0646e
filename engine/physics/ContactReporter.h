#pragma once
// Turns the contacts of a physics step into enter and exit notices. A pair of
// colliders touches while Bullet holds a contact point between them within the
// contact offset; the notices of a step are raised after the solver, exits
// first, each kind in the order of the pair's registration numbers. A collider
// that leaves the world drops its pairs without exit notices.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

class btManifoldPoint;
class btCollisionObject;

namespace engine {

class Collider;
class PhysicsWorld;

class ContactReporter {
public:
    explicit ContactReporter(PhysicsWorld& world) : _world(world) {}

    // After the solver: reads Bullet's manifolds, refreshes contact materials, queues the notices.
    void Gather();
    // Raises the queued notices on both sides' components.
    void Dispatch();
    void Forget(std::uint32_t colliderId);

    // Friction and bounce of a contact point from the two colliders' materials.
    static void ApplyMaterials(btManifoldPoint& point, const btCollisionObject* objectA, int indexA,
                               const btCollisionObject* objectB, int indexB);

private:
    struct Pair {
        std::uint64_t key;
        Collider* a;  // the lower registration number
        Collider* b;
    };
    struct Touch {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        int manifold;
        int point;
        bool swapped;  // a is Bullet's body 1
    };
    struct PointData {
        glm::vec3 onA;
        glm::vec3 onB;
        glm::vec3 normalTowardsA;
        float separation;
        float impulse;
        int lifeTime;
    };
    enum class Kind { CollisionExit, TriggerExit, CollisionEnter, TriggerEnter };
    struct Notice {
        Kind kind;
        Ref<Collider> a;
        Ref<Collider> b;
        std::uint32_t idA;
        std::uint32_t idB;
        std::vector<PointData> points;
        glm::vec3 velocityA;
        glm::vec3 velocityB;
    };

    static glm::vec3 VelocityBeforeStep(const Collider* collider);
    static std::uint64_t PairKey(const Collider* low, const Collider* high);
    static bool StillInWorld(const Ref<Collider>& collider, std::uint32_t id);
    void Raise(const Notice& notice, bool sideA);

    PhysicsWorld& _world;
    std::vector<Pair> _touching;  // sorted by key
    std::vector<Touch> _touches;  // scratch
    std::vector<Pair> _next;      // scratch
    std::vector<Notice> _notices;
};

} // namespace engine
