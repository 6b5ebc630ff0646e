#pragma once
// Base of the collider components. A collider joins its engine's physics world
// when it is enabled and leaves it when disabled or destroyed. It belongs to the
// nearest enabled Rigidbody on its object or an ancestor; without one it is
// static and follows its object's transform before every step. A trigger reports
// overlaps instead of colliding. Layer and tag are its object's. A collider that
// leaves the world while touching something raises no exit notice, so that
// switching an object off is not taken for the contact ending; touching again
// after it returns is a new enter.
#include <cstdint>
#include <memory>
#include <vector>

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsLink.h"

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;

namespace engine {

class Archive;
class PhysicsWorld;
class Rigidbody;
class Transform;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    Collider* AsCollider() final { return this; }

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    const PhysicMaterial& material() const { return _material; }
    void SetMaterial(const PhysicMaterial& material) { _material = material; }
    // The body this collider moves with, or null for a static collider (or one outside the world).
    Rigidbody* attachedRigidbody() const { return _dozing ? nullptr : _body; }

    // The point of the collider nearest to `point`, in world space; `point` itself when inside.
    virtual glm::vec3 ClosestPoint(const glm::vec3& point) const = 0;
    // World-space box around the collider at its object's current transform.
    virtual Bounds bounds() const = 0;

    void Serialize(Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // One Bullet shape of the collider, placed in its object's frame (scale applied).
    struct Part {
        std::unique_ptr<btCollisionShape> shape;
        btTransform local;
    };
    virtual std::vector<Part> BuildParts(const glm::vec3& scale) const = 0;
    // Subclasses call it when a designer value changes the shape.
    void ShapeChanged();

    // The object's world position, rotation and absolute scale.
    glm::vec3 WorldPosition() const;
    glm::quat WorldRotation() const;

    static void FieldVec3(Archive& archive, const char* name, glm::vec3& value);
    static float MaxAbs(const glm::vec3& v);

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class ContactReporter;
    friend class PhysicsQuery;

    void RebuildParts(const glm::vec3& scale);
    // The Bullet shape standing for the whole collider, with its offset in the object's frame.
    btCollisionShape* StandaloneShape(btTransform& offset);

    bool _isTrigger = false;
    PhysicMaterial _material;

    // World membership.
    PhysicsWorld* _world = nullptr;
    std::uint32_t _id = 0;  // registration number in the world, new at every join
    Rigidbody* _body = nullptr;
    std::vector<Part> _parts;
    glm::vec3 _partsScale{1.0f};
    // The parts stand for the shape as it is now: a collider switched off and on again keeps them.
    bool _partsCurrent = false;
    std::unique_ptr<btCompoundShape> _ownCompound;
    std::unique_ptr<btCollisionObject> _object;  // for static colliders and triggers
    bool _objectInWorld = false;
    bool _rider = false;  // a trigger with an object of its own on a body
    // Switched off with its body's object: still attached to the body, out of the world (no id).
    bool _dozing = false;
    btTransform _offset;  // of the own object from the collider's object
    PhysicsLink _link;
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _synced = false;
    // The transform's world version at the last sync: most colliders never move, and an
    // unchanged version needs no pose worked out or compared.
    std::uint64_t _syncedWorldVersion = 0;
    bool WorldUnchanged() const;
    void RememberWorld();
    // Pose the body's shape was built with, for a collider on another object than its body.
    glm::vec3 _bodyRelativePosition{0.0f};
    glm::quat _bodyRelativeRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
