#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PoseChanges.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactReporter.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsQuery.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Every object shares one filter group; the pair rules below decide instead.
constexpr int kFilterGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kFilterMask = btBroadphaseProxy::AllFilter;

const PhysicsLink* LinkOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<const PhysicsLink*>(object->getUserPointer()) : nullptr;
}

// Applies the layer matrix and the body rules to the pairs Bullet considers, every step.
class WorldDispatcher : public btCollisionDispatcher {
public:
    WorldDispatcher(btCollisionConfiguration* configuration, const PhysicsWorld& world)
        : btCollisionDispatcher(configuration), _world(world) {}

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && Interacts(a, b);
    }
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsResponse(a, b) && Interacts(a, b);
    }

private:
    bool Interacts(const btCollisionObject* a, const btCollisionObject* b) const {
        const PhysicsLink* linkA = LinkOf(a);
        const PhysicsLink* linkB = LinkOf(b);
        return linkA == nullptr || linkB == nullptr || _world.Interacts(*linkA, *linkB);
    }

    const PhysicsWorld& _world;
};

// Keeps pairs that can never interact out of the broadphase.
struct WorldPairFilter : public btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const PhysicsLink* linkA = LinkOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const PhysicsLink* linkB = LinkOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        return linkA == nullptr || linkB == nullptr || PhysicsWorld::CanPair(*linkA, *linkB);
    }
};

// Bullet's speculative contacts for swept bodies carry no bounce, so a fast ball
// would stick to the first wall; the sweep's motion clamp alone keeps it from tunnelling.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

bool Joins(const std::pair<const Collider*, const Collider*>& pair, const Collider* a, const Collider* b) {
    return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
}

// A stable rank for an object's contacts: the instance of the collider or body it stands for.
int RankOf(const btCollisionObject* object) {
    const PhysicsLink* link = LinkOf(object);
    if (link == nullptr) {
        return -1;
    }
    if (link->collider != nullptr) {
        return link->collider->GetInstanceID();
    }
    return link->body != nullptr ? link->body->GetInstanceID() : -1;
}

std::uint64_t RankOf(const btPersistentManifold* manifold) {
    const auto a = static_cast<std::uint32_t>(RankOf(manifold->getBody0()));
    const auto b = static_cast<std::uint32_t>(RankOf(manifold->getBody1()));
    return a < b ? (static_cast<std::uint64_t>(a) << 32) | b : (static_cast<std::uint64_t>(b) << 32) | a;
}

// Bullet hands the solver its contacts in the order of its pair cache, which every earlier
// join, leave and broadphase pass reshuffles, and sequential impulses depend on that order:
// one throw flew differently after other throws. Contacts are solved in an order fixed by
// the objects they join instead.
class RankedSolver : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override {
        // Mostly a handful of contacts per step: then an insertion sort, stable and without allocating.
        if (numManifolds > 32) {
            std::stable_sort(manifolds, manifolds + numManifolds,
                             [](const btPersistentManifold* x, const btPersistentManifold* y) { return RankOf(x) < RankOf(y); });
        } else {
            for (int i = 1; i < numManifolds; ++i) {
                btPersistentManifold* moving = manifolds[i];
                const std::uint64_t rank = RankOf(moving);
                int j = i;
                for (; j > 0 && RankOf(manifolds[j - 1]) > rank; --j) {
                    manifolds[j] = manifolds[j - 1];
                }
                manifolds[j] = moving;
            }
        }
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, info, debugDrawer, dispatcher);
    }
};

bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                    const btCollisionObjectWrapper* b, int, int indexB) {
    ContactReporter::ApplyMaterials(point, a->getCollisionObject(), indexA, b->getCollisionObject(), indexB);
    return true;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

// Each world counts its query revisions above a base of its own, so that no two worlds ever
// share a value and a world's count needs no lock.
std::atomic<std::uint64_t> g_worldSerials{0};
constexpr int kRevisionBits = 40;

// Clears a flag when the scope ends, however it ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
};

} // namespace

PhysicsWorld::PhysicsWorld() {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<WorldDispatcher>(_configuration.get(), *this);
    _pairFilter = std::make_unique<WorldPairFilter>();
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_pairFilter.get());
    _solver = std::make_unique<RankedSolver>();
    _world = std::make_unique<SteppedWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _configuration.get());
    _world->setGravity(ToBt(_gravity));
    // Static objects are updated by hand when they move; the rest every step.
    _world->setForceUpdateAllAabbs(false);
    _world->getSolverInfo().m_restitutionVelocityThreshold = _bounceThreshold;
    _contacts = std::make_unique<ContactReporter>(*this);
    _query = std::make_unique<PhysicsQuery>(*this);
    _layerCollisions.fill(0xFFFFFFFFu);
    gContactAddedCallback = &OnContactAdded;
    _queryRevision = (g_worldSerials.fetch_add(1) + 1) << kRevisionBits;
}

void PhysicsWorld::QueriesMaySeeAChange() { ++_queryRevision; }

void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    if (hit != _queriesHitTriggers) {
        _queriesHitTriggers = hit;
        QueriesMaySeeAChange();
    }
}

PhysicsWorld::~PhysicsWorld() {
    Physics::Forget(this);
    // Components normally leave before the world goes; cut whatever is left loose.
    for (Collider* collider : _colliders) {
        if (collider->_objectInWorld) {
            _world->removeCollisionObject(collider->_object.get());
            collider->_objectInWorld = false;
        }
        collider->_world = nullptr;
        collider->_body = nullptr;
        collider->_dozing = false;
    }
    _bodies.insert(_bodies.end(), _dozing.begin(), _dozing.end());
    for (Rigidbody* body : _bodies) {
        if (body->_inWorld) {
            _world->removeRigidBody(body->_body.get());
            body->_inWorld = false;
        }
        body->_world = nullptr;
        body->_dozing = false;
        body->_colliders.clear();
    }
    _colliders.clear();
    _bodies.clear();
    _dozing.clear();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _world->setGravity(ToBt(gravity));
}

void PhysicsWorld::SetBounceThreshold(float speed) {
    if (!(speed >= 0.0f)) {
        Debug::LogError("Physics: the bounce threshold must not be negative");
        return;
    }
    _bounceThreshold = speed;
    _world->getSolverInfo().m_restitutionVelocityThreshold = speed;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Debug::LogError("Physics.IgnoreLayerCollision: layers must be 0..31");
        return;
    }
    const auto a = static_cast<std::size_t>(layerA);
    const auto b = static_cast<std::size_t>(layerB);
    if (ignore) {
        _layerCollisions[a] &= ~(1u << layerB);
        _layerCollisions[b] &= ~(1u << layerA);
    } else {
        _layerCollisions[a] |= 1u << layerB;
        _layerCollisions[b] |= 1u << layerA;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Debug::LogError("Physics.GetIgnoreLayerCollision: layers must be 0..31");
        return false;
    }
    return !LayersCollide(layerA, layerB);
}

void PhysicsWorld::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
    if (a == nullptr || b == nullptr || a == b || a->_world != this || b->_world != this || a->_dozing || b->_dozing) {
        Debug::LogError("Physics.IgnoreCollision needs two different colliders in the world");
        return;
    }
    const auto found = std::find_if(_passingPairs.begin(), _passingPairs.end(),
                                    [a, b](const auto& pair) { return Joins(pair, a, b); });
    if (ignore && found == _passingPairs.end()) {
        _passingPairs.emplace_back(a, b);
    } else if (!ignore && found != _passingPairs.end()) {
        _passingPairs.erase(found);
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    return std::any_of(_passingPairs.begin(), _passingPairs.end(),
                       [a, b](const auto& pair) { return Joins(pair, a, b); });
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return ((_layerCollisions[static_cast<std::size_t>(layerA & 31)] >> (layerB & 31)) & 1u) != 0;
}

bool PhysicsWorld::CanPair(const PhysicsLink& a, const PhysicsLink& b) {
    // Also false for two static objects, whose body is null on both sides.
    return a.body != b.body;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    const PhysicsLink* link = LinkOf(object);
    if (link == nullptr) {
        return nullptr;
    }
    if (link->collider != nullptr) {
        return link->collider;
    }
    return link->body != nullptr ? link->body->ColliderAtChild(childIndex) : nullptr;
}

bool PhysicsWorld::Interacts(const PhysicsLink& a, const PhysicsLink& b) const {
    if (!LayersCollide(a.layer, b.layer)) {
        return false;
    }
    if (!_passingPairs.empty()) {
        // A body's own object stands for the colliders shaping it.
        auto covers = [](const PhysicsLink& link, const Collider* collider) {
            return link.collider != nullptr ? link.collider == collider
                                            : link.body != nullptr && collider->_body == link.body;
        };
        for (const auto& [x, y] : _passingPairs) {
            if ((covers(a, x) && covers(b, y)) || (covers(a, y) && covers(b, x))) {
                return false;
            }
        }
    }
    if (a.trigger || b.trigger) {
        return true;
    }
    auto simulated = [](const PhysicsLink& link) {
        return link.collider == nullptr && link.body != nullptr && !link.body->isKinematic();
    };
    // Kinematic and static colliders pass through each other without a notice.
    return simulated(a) || simulated(b);
}

void PhysicsWorld::FixedStep(float dt) {
    if (!_autoSimulation || _stepping || !(dt > 0.0f)) {
        return;
    }
    Step(dt);
}

void PhysicsWorld::Simulate(float dt) {
    if (_autoSimulation) {
        Debug::LogError("Physics.Simulate was called while automatic simulation is on; switch it off first");
        return;
    }
    if (_stepping) {
        Debug::LogError("Physics.Simulate was called inside a physics step");
        return;
    }
    if (!(dt > 0.0f)) {
        Debug::LogError("Physics.Simulate needs a step length above 0");
        return;
    }
    Step(dt);
}

void PhysicsWorld::Step(float dt) {
    FlagScope stepping(_stepping);
    SyncTransforms();
    for (Rigidbody* body : _bodies) {
        body->_velocityBeforeStep = ToGlm(body->_body->getLinearVelocity());
    }
    // Variable-step mode: exactly one internal step of dt.
    // Nothing moved since the walk above began: then the poses written back below are the only
    // change, and they leave every body in step with its object, so the next walk can be skipped.
    bool onlyWrittenPoses = InStep();
    _world->stepSimulation(dt, 0, dt);
    ++_stepCount;
    for (Rigidbody* body : _bodies) {
        if (body->_inWorld && !body->_isKinematic) {
            onlyWrittenPoses = onlyWrittenPoses && MovesAlone(body);
            body->WritePoseToObject();
            QueriesMaySeeAChange();
        }
    }
    if (onlyWrittenPoses) {
        KeepInStep();
    }
    _contacts->Gather();
    // Still inside the step: a notice may query the world or change it, but not step it again.
    _contacts->Dispatch();
}

bool PhysicsWorld::InStep() const {
    if (_syncNeeded || PoseChanges::Count() != _syncedPoseChanges) {
        return false;
    }
    // A body taken out for a reshape while its object was being switched off, and switched on
    // again meanwhile, is put back by the walk.
    if (_allIn.membership != _membership) {
        _allIn.membership = _membership;
        _allIn.allIn = std::all_of(_bodies.begin(), _bodies.end(), [](const Rigidbody* body) { return body->_inWorld; });
    }
    return _allIn.allIn;
}

bool PhysicsWorld::MovesAlone(const Rigidbody* body) const {
    // Colliders on child objects, triggers riding on a body and bodies below it have poses or
    // Bullet objects of their own that only the walk brings along.
    if (_riders != 0) {
        return false;
    }
    const std::uint64_t hierarchy = PoseChanges::HierarchyCount();
    if (_alone.body == body && _alone.hierarchy == hierarchy && _alone.membership == _membership) {
        return _alone.alone;
    }
    bool alone = !body->HasChildColliders();
    for (const Rigidbody* other : _bodies) {
        alone = alone && (other == body || !other->transform()->IsChildOf(body->transform()));
    }
    _alone = AloneAnswer{body, hierarchy, _membership, alone};
    return alone;
}

void PhysicsWorld::KeepInStep() { _syncedPoseChanges = PoseChanges::Count(); }

void PhysicsWorld::SyncTransforms() {
    // Nothing the walk reads has changed since the last one began, so it would find nothing to do.
    if (InStep()) {
        return;
    }
    _syncNeeded = false;
    _syncedPoseChanges = PoseChanges::Count();
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        SyncBody(_bodies[i]);
    }
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        SyncCollider(_colliders[i]);
    }
}

void PhysicsWorld::SyncBody(Rigidbody* body) {
    Transform* t = body->transform();
    if (body->_link.layer != body->gameObject()->layer()) {
        body->_link.layer = body->gameObject()->layer();
        QueriesMaySeeAChange();
    }
    // A scaled collider or a moved child collider reshapes the body.
    bool reshape = false;
    std::vector<std::vector<Collider::Part>> retired;
    for (Collider* collider : body->_colliders) {
        if (collider->isTrigger()) {
            continue;
        }
        const glm::vec3 scale = collider->transform()->lossyScale();
        if (scale != collider->_partsScale) {
            retired.push_back(std::move(collider->_parts));
            collider->RebuildParts(scale);
            reshape = true;
        }
        if (collider->gameObject() != body->gameObject() &&
            (collider->transform()->position() != collider->_bodyRelativePosition ||
             collider->transform()->rotation() != collider->_bodyRelativeRotation)) {
            reshape = true;
        }
    }
    if (reshape) {
        body->RebuildShape();
    }
    if (!body->_inWorld) {
        // Left out while its object was switched off, and switched on again by a hook of that
        // same change before the body itself was: it joins again here.
        if (body->isActiveAndEnabled()) {
            InsertBody(body);
        }
        return;
    }
    btRigidBody* rb = body->_body.get();
    if (body->_isKinematic) {
        if (body->_hasMoveTarget) {
            t->SetPositionAndRotation(body->_movePosition, body->_moveRotation);
            body->_hasMoveTarget = false;
        }
        const glm::vec3 position = t->position();
        const glm::quat rotation = t->rotation();
        if (!body->_synced || position != body->_syncedPosition || rotation != body->_syncedRotation) {
            // Only the world pose: Bullet turns the move into the body's velocity for the step.
            rb->setWorldTransform(body->ObjectToBody(position, rotation));
            UpdateAabb(rb);
        }
        body->_syncedPosition = position;
        body->_syncedRotation = rotation;
        body->_synced = true;
        return;
    }
    const glm::vec3 position = t->position();
    const glm::quat rotation = t->rotation();
    if (body->_synced && position == body->_syncedPosition && rotation == body->_syncedRotation) {
        return;
    }
    // Moved by hand since the last step: a teleport that keeps the velocity.
    const btTransform pose = body->ObjectToBody(position, rotation);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    UpdateAabb(rb);
    body->_syncedPosition = position;
    body->_syncedRotation = rotation;
    body->_synced = true;
}

void PhysicsWorld::SyncCollider(Collider* collider) {
    if (!collider->_objectInWorld) {
        return;  // a part of a body's shape, kept up to date with the body
    }
    if (collider->_link.layer != collider->gameObject()->layer()) {
        collider->_link.layer = collider->gameObject()->layer();
        QueriesMaySeeAChange();
    }
    if (collider->_synced && collider->WorldUnchanged()) {
        return;
    }
    Transform* t = collider->transform();
    const glm::vec3 scale = t->lossyScale();
    if (scale != collider->_partsScale) {
        std::vector<Collider::Part> retired = std::move(collider->_parts);
        std::unique_ptr<btCompoundShape> retiredCompound = std::move(collider->_ownCompound);
        collider->RebuildParts(scale);
        RefreshColliderObject(collider);
        return;
    }
    const glm::vec3 position = t->position();
    const glm::quat rotation = t->rotation();
    collider->RememberWorld();
    if (collider->_synced && position == collider->_syncedPosition && rotation == collider->_syncedRotation) {
        return;
    }
    const btTransform pose = ToBt(position, rotation) * collider->_offset;
    collider->_object->setWorldTransform(pose);
    collider->_object->setInterpolationWorldTransform(pose);
    UpdateAabb(collider->_object.get());
    collider->_syncedPosition = position;
    collider->_syncedRotation = rotation;
    collider->_synced = true;
}

void PhysicsWorld::UpdateAabb(btCollisionObject* object) {
    QueriesMaySeeAChange();
    if (object->getBroadphaseHandle() != nullptr) {
        _world->updateSingleAabb(object);
    }
}

Rigidbody* PhysicsWorld::FindBodyFor(const Collider* collider) const {
    for (const Transform* t = collider->transform(); t != nullptr; t = t->parent()) {
        for (const auto& component : t->gameObject()->components()) {
            Rigidbody* body = component->AsRigidbody();
            if (body == nullptr) {
                continue;
            }
            if (body->IsAlive() && !body->IsDestroyPending() && body->isActiveAndEnabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider* collider) {
    if (collider->_world == this) {
        if (collider->_dozing) {
            WakeCollider(collider);
        }
        return;
    }
    if (collider->_world != nullptr) {
        collider->_world->RemoveCollider(collider);
    }
    collider->_world = this;
    collider->_id = NextId();
    collider->_synced = false;
    _colliders.push_back(collider);
    const glm::vec3 scale = collider->transform()->lossyScale();
    if (!collider->_partsCurrent || scale != collider->_partsScale) {
        collider->RebuildParts(scale);
    }
    Rigidbody* body = FindBodyFor(collider);
    collider->_link = PhysicsLink{};
    collider->_link.layer = collider->gameObject()->layer();
    if (body != nullptr) {
        body->AttachCollider(collider);
    }
    if (body == nullptr || collider->isTrigger()) {
        collider->_rider = body != nullptr;
        _riders += collider->_rider ? 1 : 0;
        collider->_link.collider = collider;
        collider->_link.body = body;
        collider->_link.trigger = collider->isTrigger();
        RefreshColliderObject(collider);
    }
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    if (collider->_world != this) {
        return;
    }
    EndPairsOf(collider);
    collider->_dozing = false;
    if (collider->_objectInWorld) {
        ExtractColliderObject(collider);
    }
    if (Rigidbody* body = collider->_body) {
        body->DetachCollider(collider);
    }
    collider->_body = nullptr;
    _riders -= collider->_rider ? 1 : 0;
    collider->_rider = false;
    auto it = std::find(_colliders.begin(), _colliders.end(), collider);
    if (it != _colliders.end()) {
        _colliders.erase(it);
    }
    collider->_world = nullptr;
    collider->_id = 0;
}

void PhysicsWorld::RefreshColliderObject(Collider* collider) {
    if (collider->_objectInWorld) {
        ExtractColliderObject(collider);
    }
    btTransform offset;
    btCollisionShape* shape = collider->StandaloneShape(offset);
    collider->_offset = offset;
    if (shape == nullptr) {
        return;  // nothing to collide with (a compound collider without boxes)
    }
    if (!collider->_object) {
        collider->_object = std::make_unique<btCollisionObject>();
    }
    btCollisionObject* object = collider->_object.get();
    object->setUserPointer(&collider->_link);
    object->setCollisionShape(shape);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= collider->_link.body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                             : btCollisionObject::CF_STATIC_OBJECT;
    if (collider->isTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    // A static object is skipped by Bullet's per-step bounds update; one riding on a body is not.
    object->forceActivationState(collider->_link.body != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    Transform* t = collider->transform();
    collider->_syncedPosition = t->position();
    collider->_syncedRotation = t->rotation();
    collider->_synced = true;
    collider->RememberWorld();
    const btTransform pose = ToBt(collider->_syncedPosition, collider->_syncedRotation) * offset;
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    InsertColliderObject(collider);
}

void PhysicsWorld::InsertColliderObject(Collider* collider) {
    _world->addCollisionObject(collider->_object.get(), kFilterGroup, kFilterMask);
    collider->_objectInWorld = true;
    QueriesMaySeeAChange();
}

void PhysicsWorld::ExtractColliderObject(Collider* collider) {
    _world->removeCollisionObject(collider->_object.get());
    collider->_objectInWorld = false;
    QueriesMaySeeAChange();
}

void PhysicsWorld::AddRigidbody(Rigidbody* body) {
    if (body->_world == this) {
        if (body->_dozing) {
            WakeBody(body);
        }
        return;
    }
    if (body->_world != nullptr) {
        body->_world->RemoveRigidbody(body);
    }
    body->_world = this;
    body->_id = NextId();
    body->_synced = false;
    body->_hasMoveTarget = false;
    body->_link.body = body;
    body->_link.layer = body->gameObject()->layer();
    _bodies.push_back(body);
    ++_membership;
    JoinBody(body);
}

void PhysicsWorld::JoinBody(Rigidbody* body) {
    // Colliders already in the world below this body now move with it.
    SmallList<Collider*, 4> relink;
    body->gameObject()->VisitInChildren([&](Component* component) {
        Collider* collider = component->AsCollider();
        if (collider != nullptr && collider->_world == this && collider->_body != body &&
            FindBodyFor(collider) == body) {
            relink.push_back(collider);
        }
        return false;
    });
    body->RebuildShape();
    InsertBody(body);
    for (std::size_t i = 0; i < relink.size(); ++i) {
        RemoveCollider(relink[i]);
        AddCollider(relink[i]);
    }
}

void PhysicsWorld::RemoveRigidbody(Rigidbody* body) {
    if (body->_world != this) {
        return;
    }
    if (body->_inWorld) {
        ExtractBody(body);
    }
    if (body->_dozing) {
        body->_dozing = false;
        std::erase(_dozing, body);
    }
    auto it = std::find(_bodies.begin(), _bodies.end(), body);
    if (it != _bodies.end()) {
        _bodies.erase(it);
    }
    ++_membership;
    std::vector<Collider*> attached;
    attached.swap(body->_colliders);
    for (Collider* collider : attached) {
        collider->_body = nullptr;
    }
    // Nothing may point at the colliders' parts any more; joining again shapes it afresh.
    body->DropShape();
    body->_world = nullptr;
    body->_id = 0;
    body->_synced = false;
    // Colliders that stay active become static (or find an outer body).
    for (Collider* collider : attached) {
        if (collider->_world != this) {
            continue;
        }
        const bool stays = collider->isActiveAndEnabled() && !collider->IsDestroyPending() &&
                           !collider->gameObject()->IsDestroyPending();
        RemoveCollider(collider);
        if (stays) {
            AddCollider(collider);
        }
    }
}

void PhysicsWorld::EndPairsOf(const Collider* collider) {
    _contacts->Forget(collider->_id);
    std::erase_if(_passingPairs, [collider](const auto& pair) { return pair.first == collider || pair.second == collider; });
}

bool PhysicsWorld::DozeCollider(Collider* collider) {
    Rigidbody* body = collider->_body;
    GameObject* object = collider->gameObject();
    if (collider->_world != this || collider->_dozing || body == nullptr || body->_world != this ||
        collider->isTrigger() || object != body->gameObject() || object->activeInHierarchy() ||
        collider->IsDestroyPending() || object->IsDestroyPending() || body->IsDestroyPending()) {
        return false;
    }
    // As if it left: its contacts and passing pairs end, and the body leaves Bullet with it.
    EndPairsOf(collider);
    if (body->_inWorld) {
        ExtractBody(body);
    }
    collider->_dozing = true;
    collider->_id = 0;
    return true;
}

bool PhysicsWorld::DozeBody(Rigidbody* body) {
    GameObject* object = body->gameObject();
    if (body->_world != this || body->_dozing || object->activeInHierarchy() || body->IsDestroyPending() ||
        object->IsDestroyPending() || body->HasChildColliders()) {
        return false;
    }
    if (body->_inWorld) {
        ExtractBody(body);
    }
    auto it = std::find(_bodies.begin(), _bodies.end(), body);
    if (it != _bodies.end()) {
        _bodies.erase(it);
    }
    _dozing.push_back(body);
    ++_membership;
    body->_dozing = true;
    body->_id = 0;
    body->_synced = false;
    return true;
}

void PhysicsWorld::WakeCollider(Collider* collider) {
    Rigidbody* body = collider->_body;
    if (body == nullptr || body->_world != this || !body->isActiveAndEnabled() || body->IsDestroyPending()) {
        // Its body stays away or is going: the collider joins on its own.
        RemoveCollider(collider);
        AddCollider(collider);
        return;
    }
    collider->_dozing = false;
    collider->_id = NextId();
    collider->_synced = false;
    collider->_link.layer = collider->gameObject()->layer();
    // A scale changed while it was away reshapes the body at the next sync, as any scale change does.
}

void PhysicsWorld::WakeBody(Rigidbody* body) {
    std::erase(_dozing, body);
    body->_dozing = false;
    body->_id = NextId();
    body->_synced = false;
    body->_hasMoveTarget = false;
    body->_link.layer = body->gameObject()->layer();
    _bodies.push_back(body);
    ++_membership;
    // Colliders that woke attached to it came back in its object's own switch-on, before any
    // child of the object: nothing else can have joined the world meanwhile that would need it.
    bool together = !body->_colliders.empty();
    for (const Collider* collider : body->_colliders) {
        together = together && !collider->_dozing;
    }
    if (!together) {
        SmallList<Collider*, 4> away;
        for (Collider* collider : body->_colliders) {
            if (collider->_dozing) {
                away.push_back(collider);
            }
        }
        // Each joins again on its own when it is switched on, and finds the body then.
        for (std::size_t i = 0; i < away.size(); ++i) {
            RemoveCollider(away[i]);
        }
        JoinBody(body);
        return;
    }
    InsertBody(body);
}

void PhysicsWorld::InsertBody(Rigidbody* body) {
    if (body->_inWorld) {
        return;
    }
    if (body->_shapeDropped) {
        body->RebuildShape();
    }
    btRigidBody* rb = body->_body.get();
    Transform* t = body->transform();
    body->_syncedPosition = t->position();
    body->_syncedRotation = t->rotation();
    body->_synced = true;
    const btTransform pose = body->ObjectToBody(body->_syncedPosition, body->_syncedRotation);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    // The shape's inertia was turned by the pose the body had when it left.
    rb->updateInertiaTensor();
    _world->addRigidBody(rb, kFilterGroup, kFilterMask);
    body->_inWorld = true;
    ++_membership;
    QueriesMaySeeAChange();
    body->ApplyGravity();
}

void PhysicsWorld::ExtractBody(Rigidbody* body) {
    if (!body->_inWorld) {
        return;
    }
    _world->removeRigidBody(body->_body.get());
    body->_inWorld = false;
    ++_membership;
    QueriesMaySeeAChange();
}

} // namespace engine
