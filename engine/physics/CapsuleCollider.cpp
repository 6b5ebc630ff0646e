#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PaddedShape.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CapsuleCollider);

namespace {

constexpr float kMinimumSize = 1e-4f;

glm::vec3 Axis(int direction) {
    glm::vec3 axis(0.0f);
    axis[direction] = 1.0f;
    return axis;
}

} // namespace

void CapsuleCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!(radius >= 0.0f)) {
        Debug::LogError("CapsuleCollider: radius must not be negative", this);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0.0f)) {
        Debug::LogError("CapsuleCollider: height must not be negative", this);
        return;
    }
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction < 0 || direction > 2) {
        Debug::LogError("CapsuleCollider: direction must be 0 (x), 1 (y) or 2 (z)", this);
        return;
    }
    _direction = direction;
    ShapeChanged();
}

void CapsuleCollider::ScaledSize(const glm::vec3& scale, float& radius, float& height) const {
    const glm::vec3 s = glm::abs(scale);
    const float radial = std::max(s[(_direction + 1) % 3], s[(_direction + 2) % 3]);
    radius = std::max(_radius * radial, kMinimumSize);
    height = std::max(_height * s[_direction], 2.0f * radius);
}

void CapsuleCollider::WorldSegment(glm::vec3& a, glm::vec3& b, float& radius) const {
    const std::uint64_t version = transform()->worldVersion();
    Segment& kept = _segment;
    if (kept.direction == _direction && kept.worldVersion == version && kept.center == _center &&
        kept.radius == _radius && kept.height == _height) {
        a = kept.a;
        b = kept.b;
        radius = kept.worldRadius;
        return;
    }
    const glm::vec3 scale = transform()->lossyScale();
    const glm::quat rotation = WorldRotation();
    float height = 0.0f;
    ScaledSize(scale, radius, height);
    const glm::vec3 center = WorldPosition() + rotation * (_center * scale);
    const glm::vec3 half = rotation * Axis(_direction) * (height * 0.5f - radius);
    a = center - half;
    b = center + half;
    kept = Segment{version, _center, _radius, _height, _direction, a, b, radius};
}

glm::vec3 CapsuleCollider::ClosestPoint(const glm::vec3& point) const {
    glm::vec3 a;
    glm::vec3 b;
    float radius = 0.0f;
    WorldSegment(a, b, radius);
    const glm::vec3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 onSegment = a + ab * t;
    const glm::vec3 d = point - onSegment;
    const float length = glm::length(d);
    if (length <= radius) {
        return point;
    }
    return onSegment + d * (radius / length);
}

Bounds CapsuleCollider::bounds() const {
    glm::vec3 a;
    glm::vec3 b;
    float radius = 0.0f;
    WorldSegment(a, b, radius);
    Bounds result;
    result.SetMinMax(glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius));
    return result;
}

void CapsuleCollider::Serialize(Archive& archive) {
    Collider::Serialize(archive);
    FieldVec3(archive, "center", _center);
    const float radius = _radius;
    const float height = _height;
    const int direction = _direction;
    archive.Field("radius", _radius);
    archive.Field("height", _height);
    archive.Field("direction", _direction);
    if (archive.IsReading()) {
        if (!(_radius >= 0.0f) || !(_height >= 0.0f) || _direction < 0 || _direction > 2) {
            Debug::LogError(archive.context() + ": CapsuleCollider needs radius and height >= 0 and direction 0..2",
                            this);
            _radius = radius;
            _height = height;
            _direction = direction;
        }
        ShapeChanged();
    }
}

std::vector<Collider::Part> CapsuleCollider::BuildParts(const glm::vec3& scale) const {
    float radius = 0.0f;
    float height = 0.0f;
    ScaledSize(scale, radius, height);
    const float cylinder = height - 2.0f * radius;
    Part part;
    if (cylinder < 1e-5f) {
        part.shape = std::make_unique<PaddedShape<btSphereShape>>(radius);
    } else if (_direction == 0) {
        part.shape = std::make_unique<PaddedShape<btCapsuleShapeX>>(radius, cylinder);
    } else if (_direction == 2) {
        part.shape = std::make_unique<PaddedShape<btCapsuleShapeZ>>(radius, cylinder);
    } else {
        part.shape = std::make_unique<PaddedShape<btCapsuleShape>>(radius, cylinder);
    }
    part.local = btTransform(btQuaternion::getIdentity(), ToBt(_center * scale));
    std::vector<Part> parts;
    parts.push_back(std::move(part));
    return parts;
}

} // namespace engine
