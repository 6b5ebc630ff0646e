#include "engine/physics/Collider.h"

#include <array>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() { _offset.setIdentity(); }

Collider::~Collider() {
    if (_world != nullptr) {
        _world->RemoveCollider(this);
    }
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) {
        return;
    }
    _isTrigger = trigger;
    if (_world != nullptr) {
        // A trigger has its own Bullet object even on a body, so the collider joins afresh.
        PhysicsWorld* world = _world;
        const bool away = _dozing;  // it joins again when its object is switched on
        world->RemoveCollider(this);
        if (!away) {
            world->AddCollider(this);
        }
    }
}

void Collider::Serialize(Archive& archive) {
    bool trigger = _isTrigger;
    archive.Field("isTrigger", trigger);
    archive.Field("material", _material);
    if (archive.IsReading()) {
        SetIsTrigger(trigger);
    }
}

void Collider::OnEnable() { Physics::World().AddCollider(this); }

void Collider::OnDisable() {
    if (_world != nullptr && !_world->DozeCollider(this)) {
        _world->RemoveCollider(this);
    }
}

void Collider::OnDestroy() {
    if (_world != nullptr) {
        _world->RemoveCollider(this);
    }
}

void Collider::ShapeChanged() {
    if (_world == nullptr) {
        _partsCurrent = false;
        return;
    }
    // The old shapes stay alive until Bullet has let go of them.
    std::vector<Part> old = std::move(_parts);
    std::unique_ptr<btCompoundShape> oldCompound = std::move(_ownCompound);
    RebuildParts(_partsScale);
    if (_body != nullptr && !_isTrigger) {
        _body->RebuildShape();
    } else {
        _world->RefreshColliderObject(this);
    }
}

void Collider::RebuildParts(const glm::vec3& scale) {
    _parts = BuildParts(scale);
    _partsScale = scale;
    _partsCurrent = true;
}

btCollisionShape* Collider::StandaloneShape(btTransform& offset) {
    _ownCompound.reset();
    offset.setIdentity();
    if (_parts.empty()) {
        return nullptr;
    }
    if (_parts.size() == 1) {
        offset = _parts.front().local;
        return _parts.front().shape.get();
    }
    _ownCompound = std::make_unique<btCompoundShape>(false, static_cast<int>(_parts.size()));
    for (Part& part : _parts) {
        _ownCompound->addChildShape(part.local, part.shape.get());
    }
    return _ownCompound.get();
}

bool Collider::WorldUnchanged() const { return transform()->worldVersion() == _syncedWorldVersion; }

void Collider::RememberWorld() { _syncedWorldVersion = transform()->worldVersion(); }

glm::vec3 Collider::WorldPosition() const { return transform()->position(); }

glm::quat Collider::WorldRotation() const { return transform()->rotation(); }

void Collider::FieldVec3(Archive& archive, const char* name, glm::vec3& value) {
    std::array<float, 3> items{value.x, value.y, value.z};
    const int errors = archive.errorCount();
    archive.Field(name, items);
    if (archive.IsReading() && archive.errorCount() == errors) {
        value = glm::vec3(items[0], items[1], items[2]);
    }
}

float Collider::MaxAbs(const glm::vec3& v) {
    return std::max(std::abs(v.x), std::max(std::abs(v.y), std::abs(v.z)));
}

} // namespace engine
