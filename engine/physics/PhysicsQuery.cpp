#include "engine/physics/PhysicsQuery.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PoseChanges.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsLink.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A sweep's pose at one end: the shape is never turned.
btTransform Unturned(const glm::vec3& at) {
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(ToBt(at));
    return pose;
}

constexpr float kMinimumDirection = 1e-6f;
constexpr float kInsideTolerance = 1e-6f;
constexpr float kTouchTolerance = 1e-5f;
constexpr float kRefineStart = 0.05f;  // how far before Bullet's hit the exact walk starts
constexpr int kRefineSteps = 64;

struct RawHit {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 normal;
    btVector3 point;
};

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info != nullptr ? info->m_triangleIndex : -1; }

bool AcceptsCollider(const Collider* collider, int layerMask, bool hitTriggers) {
    return collider != nullptr && LayerMask(layerMask).Contains(collider->gameObject()->layer()) &&
           (hitTriggers || !collider->isTrigger());
}

// Whether Bullet's exact test against an object can give a hit the query keeps. A collider's
// own object stands for that collider alone, so a refused one is skipped before the costly
// narrow phase; a body's object may hold several colliders and is always tested. Each
// object's hit is found on its own, so skipping one leaves every other as it was.
bool MayKeep(const btBroadphaseProxy* proxy, int layerMask, bool hitTriggers, const Collider* ignoredA = nullptr,
             const Collider* ignoredB = nullptr) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* link = object != nullptr ? static_cast<const PhysicsLink*>(object->getUserPointer()) : nullptr;
    if (link == nullptr) {
        return false;
    }
    if (link->collider == nullptr) {
        return true;
    }
    return link->collider != ignoredA && link->collider != ignoredB &&
           AcceptsCollider(link->collider, layerMask, hitTriggers);
}

// Every hit along the ray; the nearest per collider is picked afterwards.
struct AllRayHits : public btCollisionWorld::RayResultCallback {
    AllRayHits(int mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}
    int layerMask;
    bool hitTriggers;
    std::vector<RawHit> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return RayResultCallback::needsCollision(proxy) && MayKeep(proxy, layerMask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hits.push_back(RawHit{result.m_collisionObject, ChildIndex(result.m_localShapeInfo), result.m_hitFraction,
                              normal, btVector3(0, 0, 0)});
        return m_closestHitFraction;
    }
};

struct AllSweepHits : public btCollisionWorld::ConvexResultCallback {
    AllSweepHits(int mask, bool triggers, const Collider* skipA, const Collider* skipB)
        : layerMask(mask), hitTriggers(triggers), ignoredA(skipA), ignoredB(skipB) {}
    int layerMask;
    bool hitTriggers;
    const Collider* ignoredA;
    const Collider* ignoredB;
    std::vector<RawHit> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ConvexResultCallback::needsCollision(proxy) &&
               MayKeep(proxy, layerMask, hitTriggers, ignoredA, ignoredB);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hits.push_back(RawHit{result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo), result.m_hitFraction,
                              normal, result.m_hitPointLocal});
        return m_closestHitFraction;
    }
};

struct BoxObjects : public btBroadphaseAabbCallback {
    explicit BoxObjects(std::vector<const btCollisionObject*>& list) : objects(list) { objects.clear(); }
    std::vector<const btCollisionObject*>& objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

glm::vec3 SafeNormal(const btVector3& normal) {
    const glm::vec3 n = ToGlm(normal);
    const float length = glm::length(n);
    return length > 1e-12f ? n / length : glm::vec3(0.0f);
}

bool Contains(const Collider* collider, const glm::vec3& point) {
    const glm::vec3 d = collider->ClosestPoint(point) - point;
    return glm::dot(d, d) <= kInsideTolerance * kInsideTolerance;
}

// Keeps the nearest raw hit of each collider.
void KeepNearest(std::vector<std::pair<Collider*, RawHit>>& nearest, Collider* collider, const RawHit& hit) {
    for (auto& entry : nearest) {
        if (entry.first == collider) {
            if (hit.fraction < entry.second.fraction) {
                entry.second = hit;
            }
            return;
        }
    }
    nearest.emplace_back(collider, hit);
}

// What Bullet's sweep works out before its tree walk: the shape's box (its temporal box, which
// adds nothing for a sweep that neither turns nor is given a velocity) and the ray's inverse
// direction, signs and length. A leaf passes as it passes Bullet's own walk.
struct SweepRay {
    SweepRay(const btSphereShape& sphere, const btTransform& from, const btTransform& to) {
        btTransform still;
        still.setIdentity();
        sphere.getAabb(still, shapeMin, shapeMax);
        rayFrom = from.getOrigin();
        const btVector3 unnormalized = to.getOrigin() - rayFrom;
        const btVector3 direction = unnormalized.fuzzyZero() ? btVector3(0, 0, 0) : unnormalized.normalized();
        for (int axis = 0; axis < 3; ++axis) {
            inverse[axis] = direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
            signs[axis] = inverse[axis] < 0.0;
        }
        lambdaMax = direction.dot(unnormalized);
    }
    bool Passes(const btDbvtVolume& volume) const {
        const btVector3 bounds[2] = {volume.Mins() - shapeMax, volume.Maxs() - shapeMin};
        btScalar tmin = 1.0f;
        return btRayAabb2(rayFrom, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
    }
    btVector3 shapeMin;
    btVector3 shapeMax;
    btVector3 rayFrom;
    btVector3 inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
};

} // namespace

bool PhysicsQuery::HitsTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
    case QueryTriggerInteraction::Collide:
        return true;
    case QueryTriggerInteraction::Ignore:
        return false;
    case QueryTriggerInteraction::UseGlobal:
    default:
        return _world.queriesHitTriggers();
    }
}

bool PhysicsQuery::Accepts(const Collider* collider, int layerMask, bool hitTriggers) {
    return AcceptsCollider(collider, layerMask, hitTriggers);
}

float PhysicsQuery::CastLength(const glm::vec3& origin, float maxDistance) const {
    // Bullet works in single precision: an endless ray becomes one just long enough.
    btVector3 lo;
    btVector3 hi;
    _world._broadphase->getBroadphaseAabb(lo, hi);
    // The farthest corner by its squared distance: the root is monotonic, so one root is the same.
    float farthest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
        farthest = std::max(farthest, glm::dot(p - origin, p - origin));
    }
    float reach = std::sqrt(farthest) + 1.0f;
    return maxDistance < reach ? maxDistance : reach;
}

const std::vector<Collider*>& PhysicsQuery::Candidates(const glm::vec3& boxMin, const glm::vec3& boxMax) const {
    BoxObjects found(_boxObjects);
    _world._broadphase->aabbTest(ToBt(boxMin), ToBt(boxMax), found);
    return CollidersOf(found.objects);
}

const std::vector<Collider*>& PhysicsQuery::CollidersOf(const std::vector<const btCollisionObject*>& objects) const {
    std::vector<Collider*>& colliders = _candidates;
    colliders.clear();
    for (const btCollisionObject* object : objects) {
        const auto* link = static_cast<const PhysicsLink*>(object->getUserPointer());
        if (link == nullptr) {
            continue;
        }
        if (link->collider != nullptr) {
            colliders.push_back(link->collider);
            continue;
        }
        if (link->body != nullptr) {
            for (Collider* collider : link->body->_colliders) {
                if (!collider->isTrigger()) {
                    colliders.push_back(collider);
                }
            }
        }
    }
    std::sort(colliders.begin(), colliders.end(), [](const Collider* a, const Collider* b) { return a->_id < b->_id; });
    colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
    return colliders;
}

void PhysicsQuery::SortHits(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return a.collider.RawUnchecked()->_id < b.collider.RawUnchecked()->_id;
    });
}

bool PhysicsQuery::Refine(const Collider* collider, const glm::vec3& origin, const glm::vec3& unit, float radius,
                          float reach, float& distance) {
    auto gap = [&](float at) {
        const glm::vec3 center = origin + unit * at;
        return glm::length(collider->ClosestPoint(center) - center) - radius;
    };
    float at = std::max(0.0f, distance - kRefineStart);
    float g = gap(at);
    if (g <= 0.0f && at > 0.0f) {
        at = 0.0f;
        g = gap(at);
    }
    if (g <= 0.0f) {
        return true;  // touching from the start: keep Bullet's answer
    }
    // Moving by the exact gap can never pass through the surface.
    for (int i = 0; i < kRefineSteps; ++i) {
        if (g <= kTouchTolerance) {
            distance = at;
            return true;
        }
        at += g;
        if (at > reach) {
            return false;
        }
        g = gap(at);
    }
    return true;  // a grazing approach that converges slowly: keep Bullet's answer
}

std::vector<RaycastHit> PhysicsQuery::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                              int layerMask, QueryTriggerInteraction triggers, bool all) {
    std::vector<RaycastHit> hits;
    const float directionLength = glm::length(direction);
    if (directionLength < kMinimumDirection || !(maxDistance > 0.0f)) {
        return hits;
    }
    if (_world.autoSyncTransforms()) {
        _world.SyncTransforms();
    }
    const glm::vec3 unit = direction / directionLength;
    const float length = CastLength(origin, maxDistance);
    const bool hitTriggers = HitsTriggers(triggers);
    AllRayHits raw(layerMask, hitTriggers);
    _world._world->rayTest(ToBt(origin), ToBt(origin + unit * length), raw);
    std::vector<std::pair<Collider*, RawHit>> nearest;
    for (const RawHit& hit : raw.hits) {
        Collider* collider = PhysicsWorld::ColliderOf(hit.object, hit.child);
        if (Accepts(collider, layerMask, hitTriggers)) {
            KeepNearest(nearest, collider, hit);
        }
    }
    for (const auto& [collider, hit] : nearest) {
        if (Contains(collider, origin)) {
            continue;  // a ray does not see the collider it starts in
        }
        RaycastHit result;
        result.distance = hit.fraction * length;
        if (!Refine(collider, origin, unit, 0.0f, length, result.distance)) {
            continue;
        }
        result.point = origin + unit * result.distance;
        result.normal = SafeNormal(hit.normal);
        result.collider = collider;
        hits.push_back(std::move(result));
    }
    SortHits(hits);
    if (!all && hits.size() > 1) {
        hits.resize(1);
    }
    return hits;
}

std::vector<RaycastHit> PhysicsQuery::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                 float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                                 bool all, const Collider* ignored) {
    return Sweep(origin, radius, direction, maxDistance, layerMask, triggers, all, ignored);
}

bool PhysicsQuery::BeginCast(float radius, const glm::vec3& direction, float maxDistance,
                             QueryTriggerInteraction triggers, CastStart& cast) {
    if (!(radius >= 0.0f)) {
        Debug::LogError("Physics.SphereCast: the radius must not be negative");
        return false;
    }
    if (_world.autoSyncTransforms()) {
        _world.SyncTransforms();
    }
    const float directionLength = glm::length(direction);
    cast.moves = directionLength >= kMinimumDirection && maxDistance > 0.0f;
    cast.unit = cast.moves ? direction / directionLength : glm::vec3(0.0f);
    cast.hitTriggers = HitsTriggers(triggers);
    cast.castRadius = std::max(radius, 1e-4f);
    return true;
}

// The leaves read here are btDbvtBroadphase's: PhysicsWorld makes no other broadphase.
const std::vector<btCollisionObject*>& PhysicsQuery::KeepableObjects(int layerMask, bool hitTriggers) {
    // Membership, layers and the trigger flags are all the list depends on: joins, leaves and
    // trigger changes move the revision, layer changes the pose count.
    const std::uint64_t revision = _world.queryRevision();
    const std::uint64_t poseChanges = PoseChanges::Count();
    const int objectCount = _world._world->getNumCollisionObjects();
    if (_keepable.revision == revision && _keepable.poseChanges == poseChanges &&
        _keepable.objectCount == objectCount && _keepable.layerMask == layerMask &&
        _keepable.hitTriggers == hitTriggers) {
        return _keepable.objects;
    }
    _keepable.revision = revision;
    _keepable.poseChanges = poseChanges;
    _keepable.objectCount = objectCount;
    _keepable.layerMask = layerMask;
    _keepable.hitTriggers = hitTriggers;
    _keepable.objects.clear();
    const btCollisionObjectArray& objects = _world._world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        if (proxy != nullptr && MayKeep(proxy, layerMask, hitTriggers)) {
            _keepable.objects.push_back(objects[i]);
        }
    }
    return _keepable.objects;
}

// Each collider's hit is worked out from that collider alone, so leaving the two out gives
// exactly SphereCast(..., all) without them. Each candidate's broadphase leaf is tested as
// Bullet's tree walk tests it (a leaf that passes has ancestors that pass, since they enclose it
// and the test only widens with the box), so the same objects reach the same narrow phase; only
// the order differs, which a yes or no ignores.
bool PhysicsQuery::SphereCastMeetsOther(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                        float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                        const Collider* ignoredA, const Collider* ignoredB) {
    CastStart cast;
    if (!BeginCast(radius, direction, maxDistance, triggers, cast)) {
        return false;
    }
    const auto& [moves, unit, hitTriggers, castRadius] = cast;
    const std::vector<btCollisionObject*>& keepable = KeepableObjects(layerMask, hitTriggers);

    // Touching at the start: the broadphase box test of Candidates, then the exact one.
    const btDbvtVolume startBox =
        btDbvtVolume::FromMM(ToBt(origin - glm::vec3(castRadius)), ToBt(origin + glm::vec3(castRadius)));
    auto touchesAtStart = [&](const Collider* collider) {
        if (collider == ignoredA || collider == ignoredB || !Accepts(collider, layerMask, hitTriggers)) {
            return false;
        }
        const glm::vec3 d = collider->ClosestPoint(origin) - origin;
        return glm::dot(d, d) <= castRadius * castRadius;
    };
    for (const btCollisionObject* object : keepable) {
        const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
        if (!Intersect(proxy->leaf->volume, startBox)) {
            continue;
        }
        const auto* link = static_cast<const PhysicsLink*>(object->getUserPointer());
        if (link->collider != nullptr) {
            if (touchesAtStart(link->collider)) {
                return true;
            }
        } else if (link->body != nullptr) {
            for (const Collider* collider : link->body->_colliders) {
                if (!collider->isTrigger() && touchesAtStart(collider)) {
                    return true;
                }
            }
        }
    }
    if (!moves) {
        return false;
    }

    const float reach = CastLength(origin, maxDistance);
    btSphereShape sphere(castRadius);
    const btTransform from = Unturned(origin);
    const btTransform to = Unturned(origin + unit * reach);
    const SweepRay ray(sphere, from, to);

    AllSweepHits raw(layerMask, hitTriggers, ignoredA, ignoredB);
    std::vector<std::pair<Collider*, RawHit>> nearest;
    for (btCollisionObject* object : keepable) {
        btBroadphaseProxy* handle = object->getBroadphaseHandle();
        if (!ray.Passes(static_cast<const btDbvtProxy*>(handle)->leaf->volume) || !raw.needsCollision(handle)) {
            continue;
        }
        // A collider's hits all come from its own object, so each object is settled on its own
        // and the first one met answers.
        raw.hits.clear();
        btCollisionWorld::objectQuerySingle(&sphere, from, to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), raw, 0.0f);
        nearest.clear();
        for (const RawHit& hit : raw.hits) {
            Collider* collider = PhysicsWorld::ColliderOf(hit.object, hit.child);
            if (collider == ignoredA || collider == ignoredB || !Accepts(collider, layerMask, hitTriggers)) {
                continue;
            }
            KeepNearest(nearest, collider, hit);
        }
        for (const auto& [collider, hit] : nearest) {
            float distance = hit.fraction * reach;
            if (Refine(collider, origin, unit, castRadius, reach, distance)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<RaycastHit> PhysicsQuery::Sweep(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                            float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                            bool all, const Collider* ignored) {
    std::vector<RaycastHit> hits;
    CastStart cast;
    if (!BeginCast(radius, direction, maxDistance, triggers, cast)) {
        return hits;
    }
    const auto& [moves, unit, hitTriggers, castRadius] = cast;
    const float reach = moves ? CastLength(origin, maxDistance) : 0.0f;
    btSphereShape sphere(castRadius);
    const btTransform from = Unturned(origin);
    const btTransform to = Unturned(origin + unit * reach);
    const SweepRay ray(sphere, from, to);

    // One walk of the broadphase finds both the leaves that meet the start's box, as the box test
    // of Candidates finds them, and those on the path, as Bullet's own sweep walk finds them. It
    // prunes by a box that holds the whole path, which costs less than Bullet's slab test at
    // every node; only the leaves take the exact tests.
    const btDbvtVolume startBox =
        btDbvtVolume::FromMM(ToBt(origin - glm::vec3(castRadius)), ToBt(origin + glm::vec3(castRadius)));
    const glm::vec3 end = origin + unit * reach;
    const glm::vec3 room(castRadius + 0.01f + 1e-4f * reach);
    const btDbvtVolume pathBox =
        btDbvtVolume::FromMM(ToBt(glm::min(origin, end) - room), ToBt(glm::max(origin, end) + room));
    _boxObjects.clear();
    _pathObjects.clear();
    for (const btDbvt& tree : static_cast<const btDbvtBroadphase&>(*_world._broadphase).m_sets) {
        if (tree.m_root == nullptr) {
            continue;
        }
        _walk.clear();
        _walk.push_back(tree.m_root);
        while (!_walk.empty()) {
            const btDbvtNode* node = _walk.back();
            _walk.pop_back();
            if (!Intersect(node->volume, pathBox)) {
                continue;
            }
            if (node->isinternal()) {
                _walk.push_back(node->childs[0]);
                _walk.push_back(node->childs[1]);
                continue;
            }
            const bool atStart = Intersect(node->volume, startBox);
            const bool onPath = moves && ray.Passes(node->volume);
            auto* object = static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(node->data)->m_clientObject);
            if (atStart) {
                _boxObjects.push_back(object);
            }
            if (onPath) {
                _pathObjects.push_back(object);
            }
        }
    }

    std::vector<Collider*> overlapping;
    for (Collider* collider : CollidersOf(_boxObjects)) {
        if (collider == ignored || !Accepts(collider, layerMask, hitTriggers)) {
            continue;
        }
        const glm::vec3 d = collider->ClosestPoint(origin) - origin;
        if (glm::dot(d, d) <= castRadius * castRadius) {
            overlapping.push_back(collider);
        }
    }
    if (all) {
        for (Collider* collider : overlapping) {
            RaycastHit result;
            result.normal = -unit;
            result.collider = collider;
            hits.push_back(std::move(result));
        }
    }
    if (moves) {
        // Each object's hits are Bullet's exact sweep against it alone, so the order the walk
        // met them in changes nothing once the hits are sorted.
        AllSweepHits raw(layerMask, hitTriggers, ignored, nullptr);
        for (btCollisionObject* object : _pathObjects) {
            if (raw.needsCollision(object->getBroadphaseHandle())) {
                btCollisionWorld::objectQuerySingle(&sphere, from, to, object, object->getCollisionShape(),
                                                    object->getWorldTransform(), raw, 0.0f);
            }
        }
        std::vector<std::pair<Collider*, RawHit>> nearest;
        for (const RawHit& hit : raw.hits) {
            Collider* collider = PhysicsWorld::ColliderOf(hit.object, hit.child);
            if (!Accepts(collider, layerMask, hitTriggers) ||
                std::find(overlapping.begin(), overlapping.end(), collider) != overlapping.end()) {
                continue;
            }
            KeepNearest(nearest, collider, hit);
        }
        for (const auto& [collider, hit] : nearest) {
            RaycastHit result;
            result.distance = hit.fraction * reach;
            result.point = ToGlm(hit.point);
            result.normal = SafeNormal(hit.normal);
            const float bulletDistance = result.distance;
            if (!Refine(collider, origin, unit, castRadius, reach, result.distance)) {
                continue;
            }
            if (result.distance != bulletDistance) {
                const glm::vec3 center = origin + unit * result.distance;
                result.point = collider->ClosestPoint(center);
                const glm::vec3 outward = center - result.point;
                if (glm::length(outward) > 1e-6f) {
                    result.normal = glm::normalize(outward);
                }
            }
            result.collider = collider;
            hits.push_back(std::move(result));
        }
    }
    SortHits(hits);
    if (!all && hits.size() > 1) {
        hits.resize(1);
    }
    return hits;
}

std::vector<Collider*> PhysicsQuery::OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> result;
    if (!(radius >= 0.0f)) {
        Debug::LogError("Physics.OverlapSphere: the radius must not be negative");
        return result;
    }
    if (_world.autoSyncTransforms()) {
        _world.SyncTransforms();
    }
    const bool hitTriggers = HitsTriggers(triggers);
    for (Collider* collider : Candidates(position - glm::vec3(radius), position + glm::vec3(radius))) {
        if (!Accepts(collider, layerMask, hitTriggers)) {
            continue;
        }
        const glm::vec3 d = collider->ClosestPoint(position) - position;
        if (glm::dot(d, d) <= radius * radius) {
            result.push_back(collider);
        }
    }
    return result;
}

} // namespace engine
