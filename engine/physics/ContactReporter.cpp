#include "engine/physics/ContactReporter.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsLink.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Points nearer than this count as touching; Bullet keeps them a little further out.
constexpr float kContactOffset = 0.01f;
// Below this sliding speed a contact grips with the static friction.
constexpr float kStickSpeed = 0.05f;

btVector3 VelocityAt(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (body == nullptr) {
        return btVector3(0, 0, 0);
    }
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

glm::vec3 VelocityNow(const Collider* collider) {
    const Rigidbody* body = collider->attachedRigidbody();
    return body != nullptr ? body->velocity() : glm::vec3(0.0f);
}

} // namespace

glm::vec3 ContactReporter::VelocityBeforeStep(const Collider* collider) {
    const Rigidbody* body = collider->attachedRigidbody();
    return body != nullptr ? body->_velocityBeforeStep : glm::vec3(0.0f);
}

std::uint64_t ContactReporter::PairKey(const Collider* low, const Collider* high) {
    return (static_cast<std::uint64_t>(low->_id) << 32) | high->_id;
}

void ContactReporter::ApplyMaterials(btManifoldPoint& point, const btCollisionObject* objectA, int indexA,
                                     const btCollisionObject* objectB, int indexB) {
    const Collider* a = PhysicsWorld::ColliderOf(objectA, indexA);
    const Collider* b = PhysicsWorld::ColliderOf(objectB, indexB);
    if (a == nullptr || b == nullptr) {
        return;
    }
    const PhysicMaterial& ma = a->material();
    const PhysicMaterial& mb = b->material();
    const btVector3 relative =
        VelocityAt(objectA, point.getPositionWorldOnA()) - VelocityAt(objectB, point.getPositionWorldOnB());
    const btVector3 tangential = relative - point.m_normalWorldOnB * relative.dot(point.m_normalWorldOnB);
    const bool sliding = tangential.length2() > kStickSpeed * kStickSpeed;
    point.m_combinedFriction =
        sliding ? PhysicMaterial::Combine(ma.frictionCombine, mb.frictionCombine, ma.dynamicFriction, mb.dynamicFriction)
                : PhysicMaterial::Combine(ma.frictionCombine, mb.frictionCombine, ma.staticFriction, mb.staticFriction);
    point.m_combinedRestitution =
        PhysicMaterial::Combine(ma.bounceCombine, mb.bounceCombine, ma.bounciness, mb.bounciness);
}

void ContactReporter::Gather() {
    _touches.clear();
    btCollisionDispatcher* dispatcher = _world._dispatcher.get();
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const int count = manifold->getNumContacts();
        if (count == 0) {
            continue;
        }
        const btCollisionObject* objectA = manifold->getBody0();
        const btCollisionObject* objectB = manifold->getBody1();
        const auto* linkA = static_cast<const PhysicsLink*>(objectA->getUserPointer());
        const auto* linkB = static_cast<const PhysicsLink*>(objectB->getUserPointer());
        if (linkA == nullptr || linkB == nullptr) {
            continue;
        }
        const bool interacts = _world.Interacts(*linkA, *linkB);
        for (int p = 0; p < count; ++p) {
            btManifoldPoint& point = manifold->getContactPoint(p);
            // Materials for the next step follow whether the point now slides or sticks.
            ApplyMaterials(point, objectA, point.m_index0, objectB, point.m_index1);
            if (!interacts || (point.getDistance() > kContactOffset && point.getAppliedImpulse() <= 0.0f)) {
                continue;
            }
            Collider* a = PhysicsWorld::ColliderOf(objectA, point.m_index0);
            Collider* b = PhysicsWorld::ColliderOf(objectB, point.m_index1);
            if (a == nullptr || b == nullptr || a == b) {
                continue;
            }
            const bool swapped = a->_id > b->_id;
            Collider* low = swapped ? b : a;
            Collider* high = swapped ? a : b;
            _touches.push_back(Touch{PairKey(low, high), low, high, m, p, swapped});
        }
    }
    std::stable_sort(_touches.begin(), _touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

    _next.clear();
    std::vector<Notice> enters;
    for (std::size_t i = 0; i < _touches.size();) {
        std::size_t end = i;
        while (end < _touches.size() && _touches[end].key == _touches[i].key) {
            ++end;
        }
        const Touch& first = _touches[i];
        _next.push_back(Pair{first.key, first.a, first.b});
        auto found = std::lower_bound(_touching.begin(), _touching.end(), first.key,
                                      [](const Pair& pair, std::uint64_t key) { return pair.key < key; });
        const bool known = found != _touching.end() && found->key == first.key;
        if (!known) {
            Notice notice;
            const bool trigger = first.a->isTrigger() || first.b->isTrigger();
            notice.kind = trigger ? Kind::TriggerEnter : Kind::CollisionEnter;
            notice.a = first.a;
            notice.b = first.b;
            notice.idA = first.a->_id;
            notice.idB = first.b->_id;
            notice.velocityA = VelocityBeforeStep(first.a);
            notice.velocityB = VelocityBeforeStep(first.b);
            if (!trigger) {
                for (std::size_t k = i; k < end; ++k) {
                    const Touch& touch = _touches[k];
                    const btManifoldPoint& point = dispatcher->getManifoldByIndexInternal(touch.manifold)
                                                       ->getContactPoint(touch.point);
                    const glm::vec3 onBody0 = ToGlm(point.getPositionWorldOnA());
                    const glm::vec3 onBody1 = ToGlm(point.getPositionWorldOnB());
                    const glm::vec3 normal = ToGlm(point.m_normalWorldOnB);  // from body 1 towards body 0
                    notice.points.push_back(PointData{touch.swapped ? onBody1 : onBody0,
                                                      touch.swapped ? onBody0 : onBody1,
                                                      touch.swapped ? -normal : normal, point.getDistance(),
                                                      point.getAppliedImpulse(), point.getLifeTime()});
                }
                std::stable_sort(notice.points.begin(), notice.points.end(),
                                 [](const PointData& x, const PointData& y) { return x.lifeTime > y.lifeTime; });
            }
            enters.push_back(std::move(notice));
        }
        i = end;
    }
    // Pairs touching before and not now end, exits before enters.
    std::size_t n = 0;
    for (const Pair& pair : _touching) {
        while (n < _next.size() && _next[n].key < pair.key) {
            ++n;
        }
        if (n < _next.size() && _next[n].key == pair.key) {
            continue;
        }
        Notice notice;
        notice.kind = (pair.a->isTrigger() || pair.b->isTrigger()) ? Kind::TriggerExit : Kind::CollisionExit;
        notice.a = pair.a;
        notice.b = pair.b;
        notice.idA = pair.a->_id;
        notice.idB = pair.b->_id;
        notice.velocityA = VelocityNow(pair.a);
        notice.velocityB = VelocityNow(pair.b);
        _notices.push_back(std::move(notice));
    }
    for (Notice& notice : enters) {
        _notices.push_back(std::move(notice));
    }
    _touching.swap(_next);
}

void ContactReporter::Dispatch() {
    if (_notices.empty()) {
        return;
    }
    std::vector<Notice> notices;
    notices.swap(_notices);
    for (const Notice& notice : notices) {
        // A collider that left the world earlier in this dispatch takes no further part.
        if (!StillInWorld(notice.a, notice.idA) || !StillInWorld(notice.b, notice.idB)) {
            continue;
        }
        Raise(notice, true);
        Raise(notice, false);
    }
}

void ContactReporter::Forget(std::uint32_t colliderId) {
    std::erase_if(_touching, [colliderId](const Pair& pair) {
        return pair.a->_id == colliderId || pair.b->_id == colliderId;
    });
}

bool ContactReporter::StillInWorld(const Ref<Collider>& collider, std::uint32_t id) {
    const Collider* c = collider.get();
    return c != nullptr && c->_world != nullptr && c->_id == id;
}

void ContactReporter::Raise(const Notice& notice, bool sideA) {
    Collider* receiver = sideA ? notice.a.get() : notice.b.get();
    Collider* other = sideA ? notice.b.get() : notice.a.get();
    if (receiver == nullptr || other == nullptr) {
        return;
    }
    Collision collision;
    const bool isCollision = notice.kind == Kind::CollisionEnter || notice.kind == Kind::CollisionExit;
    if (isCollision) {
        collision.collider = other;
        collision.relativeVelocity = sideA ? notice.velocityB - notice.velocityA : notice.velocityA - notice.velocityB;
        for (const PointData& data : notice.points) {
            ContactPoint point;
            point.point = sideA ? data.onB : data.onA;
            point.normal = sideA ? data.normalTowardsA : -data.normalTowardsA;
            point.separation = data.separation;
            point.thisCollider = receiver;
            point.otherCollider = other;
            collision.impulse += point.normal * data.impulse;
            collision.contacts.push_back(std::move(point));
        }
    }
    // The collider's object hears it, and its body's object when that is another one.
    std::vector<Ref<GameObject>> objects{Ref<GameObject>(receiver->gameObject())};
    if (Rigidbody* body = receiver->attachedRigidbody(); body != nullptr && body->gameObject() != receiver->gameObject()) {
        objects.emplace_back(body->gameObject());
    }
    const Ref<Collider> otherRef(other);
    for (const Ref<GameObject>& objectRef : objects) {
        GameObject* object = objectRef.get();
        if (object == nullptr) {
            continue;
        }
        std::vector<Ref<Component>> listeners;
        for (const auto& component : object->components()) {
            listeners.emplace_back(component.get());
        }
        for (const Ref<Component>& listener : listeners) {
            Component* component = listener.get();
            if (component == nullptr || component->IsDestroyPending() || !component->awoken() ||
                !component->isActiveAndEnabled()) {
                continue;
            }
            if (!otherRef) {
                return;
            }
            switch (notice.kind) {
            case Kind::CollisionEnter:
                component->OnCollisionEnter(collision);
                break;
            case Kind::CollisionExit:
                component->OnCollisionExit(collision);
                break;
            case Kind::TriggerEnter:
                component->OnTriggerEnter(other);
                break;
            case Kind::TriggerExit:
                component->OnTriggerExit(other);
                break;
            }
        }
    }
}

} // namespace engine
