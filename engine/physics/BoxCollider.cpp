#include "engine/physics/BoxCollider.h"

#include <algorithm>

// Deriving from Bullet's box emits its inline getPlane here, which trips a false alarm in g++ 12.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletCollisionCommon.h>
#pragma GCC diagnostic pop

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PaddedShape.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider);

namespace {

constexpr float kMinimumSize = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

bool ValidSize(const glm::vec3& size) { return size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f; }

} // namespace

void BoxCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    if (!ValidSize(size)) {
        Debug::LogError("BoxCollider: size must not be negative", this);
        return;
    }
    _size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeBoxShape(const glm::vec3& halfExtents) {
    const glm::vec3 half = glm::max(halfExtents, glm::vec3(kMinimumSize));
    auto box = std::make_unique<PaddedShape<btBoxShape>>(ToBt(half));
    // The margin lies inside the box; keep it well inside thin boxes.
    const float smallest = std::min(half.x, std::min(half.y, half.z));
    box->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
    return box;
}

glm::vec3 BoxCollider::ClosestPointOnBox(const glm::vec3& point, const glm::vec3& boxCenter, const glm::quat& rotation,
                                         const glm::vec3& halfExtents) {
    const glm::vec3 local = glm::inverse(rotation) * (point - boxCenter);
    const glm::vec3 clamped = glm::clamp(local, -halfExtents, halfExtents);
    if (clamped == local) {
        return point;
    }
    return boxCenter + rotation * clamped;
}

Bounds BoxCollider::BoxBounds(const glm::vec3& boxCenter, const glm::quat& rotation, const glm::vec3& halfExtents) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    glm::vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        extents += glm::abs(r[axis]) * halfExtents[axis];
    }
    Bounds result;
    result.center = boxCenter;
    result.extents = extents;
    return result;
}

glm::vec3 BoxCollider::ClosestPoint(const glm::vec3& point) const {
    const glm::vec3 scale = transform()->lossyScale();
    const glm::quat rotation = WorldRotation();
    return ClosestPointOnBox(point, WorldPosition() + rotation * (_center * scale), rotation,
                             _size * glm::abs(scale) * 0.5f);
}

Bounds BoxCollider::bounds() const {
    const glm::vec3 scale = transform()->lossyScale();
    const glm::quat rotation = WorldRotation();
    return BoxBounds(WorldPosition() + rotation * (_center * scale), rotation, _size * glm::abs(scale) * 0.5f);
}

void BoxCollider::Serialize(Archive& archive) {
    Collider::Serialize(archive);
    FieldVec3(archive, "center", _center);
    const glm::vec3 before = _size;
    FieldVec3(archive, "size", _size);
    if (archive.IsReading()) {
        if (!ValidSize(_size)) {
            Debug::LogError(archive.context() + ": BoxCollider size must not be negative", this);
            _size = before;
        }
        ShapeChanged();
    }
}

std::vector<Collider::Part> BoxCollider::BuildParts(const glm::vec3& scale) const {
    std::vector<Part> parts;
    Part part;
    part.shape = MakeBoxShape(_size * glm::abs(scale) * 0.5f);
    part.local = btTransform(btQuaternion::getIdentity(), ToBt(_center * scale));
    parts.push_back(std::move(part));
    return parts;
}

} // namespace engine
