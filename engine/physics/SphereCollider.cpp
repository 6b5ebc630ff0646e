#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PaddedShape.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider);

namespace {
constexpr float kMinimumSize = 1e-4f;
}

void SphereCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!(radius >= 0.0f)) {
        Debug::LogError("SphereCollider: radius must not be negative", this);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

glm::vec3 SphereCollider::WorldCenter() const {
    return WorldPosition() + WorldRotation() * (_center * transform()->lossyScale());
}

float SphereCollider::WorldRadius() const { return _radius * MaxAbs(transform()->lossyScale()); }

glm::vec3 SphereCollider::ClosestPoint(const glm::vec3& point) const {
    const glm::vec3 center = WorldCenter();
    const float radius = WorldRadius();
    const glm::vec3 d = point - center;
    const float length = glm::length(d);
    if (length <= radius) {
        return point;
    }
    return center + d * (radius / length);
}

Bounds SphereCollider::bounds() const { return Bounds(WorldCenter(), glm::vec3(2.0f * WorldRadius())); }

void SphereCollider::Serialize(Archive& archive) {
    Collider::Serialize(archive);
    FieldVec3(archive, "center", _center);
    const float before = _radius;
    archive.Field("radius", _radius);
    if (archive.IsReading()) {
        if (!(_radius >= 0.0f)) {
            Debug::LogError(archive.context() + ": SphereCollider radius must not be negative", this);
            _radius = before;
        }
        ShapeChanged();
    }
}

std::vector<Collider::Part> SphereCollider::BuildParts(const glm::vec3& scale) const {
    std::vector<Part> parts;
    Part part;
    part.shape = std::make_unique<PaddedShape<btSphereShape>>(std::max(_radius * MaxAbs(scale), kMinimumSize));
    part.local = btTransform(btQuaternion::getIdentity(), ToBt(_center * scale));
    parts.push_back(std::move(part));
    return parts;
}

} // namespace engine
