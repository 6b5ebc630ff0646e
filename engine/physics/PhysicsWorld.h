#pragma once
// The physics world of one engine, over a Bullet discrete dynamics world.
// Each step: static colliders, triggers and kinematic bodies take their poses
// from their objects (a simulated body whose object was moved by hand is
// teleported), Bullet advances by exactly the step length in one substep,
// simulated bodies write their poses back, and the contact notices of the step
// are raised before the step returns. The engine's fixed steps drive it while
// automatic simulation is on; Simulate steps it by hand.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SmallList.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class ContactReporter;
class PhysicsQuery;
class Rigidbody;
struct PhysicsLink;

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);
    bool autoSimulation() const { return _autoSimulation; }
    void SetAutoSimulation(bool on) { _autoSimulation = on; }
    // Whether queries asked with QueryTriggerInteraction::UseGlobal report triggers.
    bool queriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit);
    // Whether queries first bring the world up to date with moved objects.
    bool autoSyncTransforms() const { return _autoSyncTransforms; }
    void SetAutoSyncTransforms(bool on) { _autoSyncTransforms = on; }
    // Below this approach speed contacts do not bounce.
    float bounceThreshold() const { return _bounceThreshold; }
    void SetBounceThreshold(float speed);

    // Layer collision matrix; every pair collides until told otherwise. Queries ignore it.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Two colliders in this world that pass through each other, with no contact or notice,
    // until told otherwise or until either leaves the world. Queries ignore it.
    void IgnoreCollision(const Collider* a, const Collider* b, bool ignore = true);
    bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

    // One step of `dt` seconds by hand; refused (logged) while automatic simulation is on,
    // inside a step, or for dt <= 0.
    void Simulate(float dt);
    // Brings static colliders, triggers and bodies up to date with their objects.
    void SyncTransforms();
    long long stepCount() const { return _stepCount; }
    // Changes whenever something a query could see changed: an object joined, left, moved or changed
    // layer, a simulated body stepped, or the trigger rule changed. Values are unique across worlds,
    // so an answer remembered with one value holds exactly while the value stays. Read it after
    // SyncTransforms, which is what brings moved objects into the world.
    std::uint64_t queryRevision() const { return _queryRevision; }
    bool stepping() const { return _stepping; }

    PhysicsQuery& query() { return *_query; }
    // Bullet's own world, for measuring against Bullet stepping alone.
    btDiscreteDynamicsWorld& bulletWorld() { return *_world; }

    void FixedStep(float dt) override;

    // Pair rules, also used by the dispatcher inside a step.
    bool LayersCollide(int layerA, int layerB) const;
    bool Interacts(const PhysicsLink& a, const PhysicsLink& b) const;
    // Whether two objects may ever pair: not two static ones, not two parts of one body.
    static bool CanPair(const PhysicsLink& a, const PhysicsLink& b);
    // The collider a Bullet object (and, on a body of several colliders, a child shape) stands for.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);

private:
    friend class Collider;
    friend class Rigidbody;
    friend class ContactReporter;
    friend class PhysicsQuery;

    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    // Re-adds a collider's own object after its shape changed.
    void RefreshColliderObject(Collider* collider);
    void AddRigidbody(Rigidbody* body);
    void RemoveRigidbody(Rigidbody* body);
    // An object switched off takes its body and the body's colliders on it out of Bullet and the
    // step, but they stay shaped and attached: switched on again, the body joins without being
    // rebuilt. False when the switch-off is not of that kind (a destruction, a collider of a child,
    // a body with colliders on children); the caller then removes it.
    bool DozeCollider(Collider* collider);
    bool DozeBody(Rigidbody* body);
    void WakeCollider(Collider* collider);
    // A collider leaving: its touches are forgotten and its passing pairs end.
    void EndPairsOf(const Collider* collider);
    void WakeBody(Rigidbody* body);
    // What AddRigidbody does for a body already registered: colliders below it join it, it is
    // shaped and it joins Bullet.
    void JoinBody(Rigidbody* body);
    // Bullet needs a body taken out and put back when its shape or its kind changes.
    void ExtractBody(Rigidbody* body);
    void InsertBody(Rigidbody* body);
    void UpdateAabb(btCollisionObject* object);
    Rigidbody* FindBodyFor(const Collider* collider) const;
    void InsertColliderObject(Collider* collider);
    void ExtractColliderObject(Collider* collider);
    void SyncCollider(Collider* collider);
    void SyncBody(Rigidbody* body);
    void Step(float dt);
    std::uint32_t NextId() { return _nextId++; }
    void QueriesMaySeeAChange();
    void SyncNeeded() { _syncNeeded = true; }
    // Whether every registered object is in step with its scene object, so that a walk would
    // change nothing.
    bool InStep() const;
    // Whether moving this body's object moves nothing else the world keeps apart.
    bool MovesAlone(const Rigidbody* body) const;
    // Counts every pose change so far as synced: for a change that was brought along at once.
    void KeepInStep();

    std::unique_ptr<btCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btOverlapFilterCallback> _pairFilter;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<ContactReporter> _contacts;
    std::unique_ptr<PhysicsQuery> _query;

    std::vector<Collider*> _colliders;  // registered, in registration order
    std::vector<Rigidbody*> _bodies;
    std::vector<Rigidbody*> _dozing;  // switched off with their objects; not in _bodies
    std::array<std::uint32_t, 32> _layerCollisions{};  // bit b of entry a: layers a and b collide

    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    bool _autoSimulation = true;
    bool _queriesHitTriggers = true;
    bool _autoSyncTransforms = true;
    float _bounceThreshold = 2.0f;
    bool _stepping = false;
    long long _stepCount = 0;
    std::uint64_t _queryRevision = 0;
    std::uint32_t _nextId = 1;
    // The sync walk is skipped while no pose or layer changed since the last walk began, no
    // kinematic move waits and every body is in the world. Whatever joins is synced as it joins.
    std::uint64_t _syncedPoseChanges = 0;
    bool _syncNeeded = true;
    // Triggers riding on a body have objects of their own, which a step's pose write-back moves.
    int _riders = 0;
    std::vector<std::pair<const Collider*, const Collider*>> _passingPairs;
    // Moves whenever a body joins or leaves (the world or Bullet's) or a collider is attached
    // to one or detached.
    std::uint64_t _membership = 0;
    // Whether every body was in Bullet's world, as of a membership count.
    struct AllInAnswer {
        std::uint64_t membership = ~std::uint64_t{0};
        bool allIn = false;
    };
    mutable AllInAnswer _allIn;
    // MovesAlone's last answer, which holds while the hierarchy and the membership do.
    struct AloneAnswer {
        const Rigidbody* body = nullptr;
        std::uint64_t hierarchy = 0;
        std::uint64_t membership = 0;
        bool alone = false;
    };
    mutable AloneAnswer _alone;
};

} // namespace engine
