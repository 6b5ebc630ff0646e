#pragma once
// A body moved by the physics world. Simulated bodies fall, bounce and write
// their pose to the object after every step; kinematic bodies follow their
// object (or MovePosition) and push simulated bodies without being pushed.
// The colliders on its object and its children (down to another body) shape it.
#include <cstdint>
#include <memory>
#include <vector>

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsLink.h"

class btCollisionShape;
class btCompoundShape;
class btEmptyShape;
class btRigidBody;

namespace engine {

class Archive;
class Collider;
class PhysicsWorld;

// Continuous detection sweeps a fast body between steps so that it cannot pass
// through thin walls; it needs a body shaped by one collider.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

// Axes, in world space, along or about which the solver may not move the body.
enum RigidbodyConstraints : unsigned {
    RigidbodyConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

// Final: the physics world finds a collider's body by its exact type, without a cast search.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;
    Rigidbody* AsRigidbody() override { return this; }

    float mass() const { return _mass; }
    void SetMass(float mass);
    // Linear and angular drag: the speed decays as exp(-drag * t).
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    CollisionDetectionMode collisionDetectionMode() const { return _detection; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    unsigned constraints() const { return _constraints; }
    void SetConstraints(unsigned constraints);
    bool freezeRotation() const { return (_constraints & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool freeze);

    // A kinematic body's velocity is the one its last move gave it; setting it has no lasting effect.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    // The body's pose (its object's); setting it teleports body and object at once, implying no velocity.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& rotation);
    // Both at once: one jump of the body, where setting them in turn makes two.
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    // Kinematic: the body travels there during the next step, pushing what it meets.
    // Simulated: a teleport, as SetPosition.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void Serialize(Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void TeleportBodyToObject();
    // Moves the object by `move`, then the body with it, keeping the world in step where it was.
    template <typename Move>
    void Jump(Move&& move);
    friend class PhysicsWorld;
    friend class Collider;
    friend class ContactReporter;
    friend class PhysicsQuery;

    struct ChildShape {
        Collider* collider;
        btCollisionShape* shape;
        btTransform local;  // in the body object's frame
    };

    void AttachCollider(Collider* collider);
    void DetachCollider(Collider* collider);
    // Rebuilds the Bullet shape from the attached colliders' parts (and re-adds the body).
    void RebuildShape();
    // Out of the world with no shape, for a body about to leave: its mass and sweep settings wait
    // for the rebuild of its next join.
    void DropShape();
    void ApplyMassProperties();
    void ApplyGravity();
    void ApplyFactors();
    void ApplyContinuousDetection();
    Collider* ColliderAtChild(int childIndex) const;
    // The object's pose, as the body's pose in Bullet (the shape offset applied).
    void SetOffset(const btTransform& offset);
    btTransform ObjectToBody(const glm::vec3& position, const glm::quat& rotation) const;
    void BodyToObject(const btTransform& body, glm::vec3& position, glm::quat& rotation) const;
    glm::vec3 BodyPosition(const btTransform& body) const;
    // Writes the body's pose to the object and remembers what the object then reads.
    void WritePoseToObject();
    // Whether a collider on another object (a child) is attached to this body.
    bool HasChildColliders() const;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    CollisionDetectionMode _detection = CollisionDetectionMode::Discrete;
    unsigned _constraints = RigidbodyConstraintsNone;

    std::unique_ptr<btEmptyShape> _emptyShape;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btRigidBody> _body;
    std::vector<Collider*> _colliders;  // attached, in attach order
    std::vector<ChildShape> _children;  // compound child i -> its collider
    btTransform _offset;                // of the Bullet body from the object
    btTransform _offsetInverse;         // kept with it: every step's write-back needs it
    bool _offsetIdentity = true;        // then both conversions are copies (mostly: one centred shape)
    // The last write-back's rotation with what it was worked out from. A body that has not turned
    // since, under a parent that has not moved, writes its position alone: the rotation would come
    // out the same to the bit.
    struct WrittenTurn {
        bool valid = false;
        btMatrix3x3 basis;
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        const Transform* parent = nullptr;
        std::uint64_t parentVersion = 0;
    };
    WrittenTurn _writtenTurn;
    bool _convexShape = false;
    bool _shapeDropped = false;  // by DropShape: rebuilt before the body joins the world again

    PhysicsWorld* _world = nullptr;
    std::uint32_t _id = 0;
    bool _inWorld = false;
    // Switched off with its object: shaped and registered, but out of Bullet and the step (no id).
    bool _dozing = false;
    PhysicsLink _link;
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _synced = false;
    bool _hasMoveTarget = false;
    glm::vec3 _movePosition{0.0f};
    glm::quat _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _velocityBeforeStep{0.0f};
};

} // namespace engine
