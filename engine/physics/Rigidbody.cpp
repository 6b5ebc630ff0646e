/*
 * Keeps one Bullet body in line with its component's settings, attached colliders and object.
 * Setters store a value and pass it to Bullet through the Apply helpers, while a change of shape
 * or kind takes the body out of the world first and puts it back after. RebuildShape joins the
 * colliders' parts into one Bullet shape, and its offset separates Bullet's pose from the
 * object's. Poses then travel both ways: a teleport carries the object's pose to the body,
 * WritePoseToObject carries the body's pose back, and both record what the object reads so that
 * the world can tell a later move from its own writing.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PaddedShape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody);

namespace {

// Indexed by the value of CollisionDetectionMode, both when writing and when reading, so the order
// must follow the enum and the loop in Serialize must cover the same two entries.
const char* const kDetectionNames[] = {"Discrete", "Continuous"};

// Bullet scales velocity by (1 - d)^dt each step; this makes it exp(-drag * dt).
float DragToDamping(float drag) { return 1.0f - std::exp(-drag); }

// The second pose seen from the first: with an unturned base at (1, 0, 0), a pose at (3, 0, 0)
// comes out at (2, 0, 0).
btTransform Relative(const glm::vec3& basePosition, const glm::quat& baseRotation, const glm::vec3& position,
                     const glm::quat& rotation) {
    return ToBt(basePosition, baseRotation).inverse() * ToBt(position, rotation);
}

} // namespace

Rigidbody::Rigidbody() {
    // btTransform's default constructor leaves its values unset, so the offset and its inverse
    // need a value before a pose is converted.
    SetOffset(btTransform::getIdentity());
    _emptyShape = std::make_unique<btEmptyShape>();
    // Bullet needs a shape from the start, so the empty one stands in until colliders attach. No
    // motion state is given: poses pass directly through the body's world transform.
    btRigidBody::btRigidBodyConstructionInfo info(_mass, nullptr, _emptyShape.get(), btVector3(0.4f, 0.4f, 0.4f));
    _body = std::make_unique<btRigidBody>(info);
    _body->setUserPointer(&_link);
    _body->setCollisionFlags(_body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Sleeping would need waking on every change from game code; one ball does not need it.
    _body->forceActivationState(DISABLE_DEACTIVATION);
    _body->setSleepingThresholds(0.0f, 0.0f);
    _link.body = this;
    _body->setDamping(DragToDamping(_drag), DragToDamping(_angularDrag));
    ApplyMassProperties();
}

Rigidbody::~Rigidbody() {
    // The world's lists hold plain pointers, so a body still registered has to leave before its
    // Bullet object is destroyed with the members.
    if (_world != nullptr) {
        _world->RemoveRigidbody(this);
    }
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // the old mass stays.
    if (!(mass > 0.0f)) {
        Debug::LogError("Rigidbody: mass must be above 0", this);
        return;
    }
    _mass = mass;
    ApplyMassProperties();
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0.0f)) {
        Debug::LogError("Rigidbody: drag must not be negative", this);
        return;
    }
    _drag = drag;
    // Bullet takes both dampings in one call, so the unchanged one is passed again. Drag 2 becomes
    // damping 0.865; over a step of 0.02 s, Bullet keeps 0.135^0.02 = 0.961 of the speed, which is
    // exp(-0.04).
    _body->setDamping(DragToDamping(_drag), DragToDamping(_angularDrag));
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0.0f)) {
        Debug::LogError("Rigidbody: angular drag must not be negative", this);
        return;
    }
    _angularDrag = drag;
    _body->setDamping(DragToDamping(_drag), DragToDamping(_angularDrag));
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    ApplyGravity();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) {
        return;
    }
    _isKinematic = kinematic;
    // Bullet keeps simulated and other bodies in different lists: the body goes out and back in.
    const bool inWorld = _inWorld;
    if (inWorld) {
        _world->ExtractBody(this);
    }
    // Has to run while the body is out, since the flags set here decide which kind Bullet files it
    // under on insertion.
    ApplyMassProperties();
    if (inWorld) {
        _world->InsertBody(this);
    }
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    _detection = mode;
    ApplyContinuousDetection();
}

void Rigidbody::SetConstraints(unsigned constraints) {
    // The mask drops bits that name no axis: 129 becomes 0, and 132 becomes 4, FreezePositionY.
    _constraints = constraints & FreezeAll;
    ApplyFactors();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? (_constraints | FreezeRotation) : (_constraints & ~static_cast<unsigned>(FreezeRotation)));
}

glm::vec3 Rigidbody::velocity() const { return ToGlm(_body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const glm::vec3& velocity) { _body->setLinearVelocity(ToBt(velocity)); }

glm::vec3 Rigidbody::angularVelocity() const { return ToGlm(_body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) { _body->setAngularVelocity(ToBt(velocity)); }

glm::vec3 Rigidbody::position() const {
    // The object is written after every step and read before it: it is the body's pose.
    return gameObject() != nullptr ? transform()->position() : glm::vec3(0.0f);
}

glm::quat Rigidbody::rotation() const {
    return gameObject() != nullptr ? transform()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Shared path of the teleporting setters. The in-step state is read before the move, because the
// move itself counts as a pose change. Only if nothing was waiting then may KeepInStep mark all
// changes as synced; otherwise an earlier move of another object would be skipped by the next
// walk. An active body outside Bullet gets no world here, so its move is left to that walk.
template <typename Move>
void Rigidbody::Jump(Move&& move) {
    if (gameObject() == nullptr) {
        return;
    }
    // A switched-off object has nothing in the world, its branch included: moving it leaves the
    // world as it was. One in the world brings its Bullet body along, and when it moves alone
    // nothing else needs a walk either.
    const bool parked = !_inWorld && !gameObject()->activeInHierarchy();
    PhysicsWorld* world = _inWorld ? _world : (parked ? &Physics::World() : nullptr);
    const bool wasInStep = world != nullptr && world->InStep();
    move(*transform());
    TeleportBodyToObject();
    if (wasInStep && (parked || world->MovesAlone(this))) {
        world->KeepInStep();
    }
}

void Rigidbody::SetPosition(const glm::vec3& position) {
    Jump([&](Transform& t) { t.SetPosition(position); });
}

void Rigidbody::SetRotation(const glm::quat& rotation) {
    Jump([&](Transform& t) { t.SetRotation(rotation); });
}

void Rigidbody::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    Jump([&](Transform& t) { t.SetPositionAndRotation(position, rotation); });
}

// The body jumps to its object's pose, without sweeping through what lies between.
void Rigidbody::TeleportBodyToObject() {
    // A jump cancels a pending kinematic move, even one that set only the other half of the pose,
    // and does so for a body out of the world too.
    _hasMoveTarget = false;
    if (!_inWorld) {
        return;
    }
    Transform* t = transform();
    _syncedPosition = t->position();
    _syncedRotation = t->rotation();
    const btTransform pose = ObjectToBody(_syncedPosition, _syncedRotation);
    _body->setWorldTransform(pose);
    // Bullet works out a kinematic body's velocity from the difference between these two poses, so
    // setting both keeps the jump from turning into speed.
    _body->setInterpolationWorldTransform(pose);
    // Turned now, not at the end of the next step: its first contacts see the new inertia.
    _body->updateInertiaTensor();
    _world->UpdateAabb(_body.get());
    _synced = true;
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!_isKinematic || !_inWorld) {
        SetPosition(position);
        return;
    }
    // The first move request since the last target fills in the half it does not set from the
    // object's present pose. MovePosition(p) followed by MoveRotation(r) therefore aims at p and r
    // together, in either order.
    if (!_hasMoveTarget) {
        _moveRotation = transform()->rotation();
    }
    _movePosition = position;
    _hasMoveTarget = true;
    if (_world != nullptr) {
        // No pose has changed yet, so without this the sync walk could be skipped and the target
        // would go unnoticed.
        _world->SyncNeeded();
    }
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (!_isKinematic || !_inWorld) {
        SetRotation(rotation);
        return;
    }
    if (!_hasMoveTarget) {
        _movePosition = transform()->position();
    }
    _moveRotation = glm::normalize(rotation);
    _hasMoveTarget = true;
    if (_world != nullptr) {
        _world->SyncNeeded();
    }
}

void Rigidbody::Serialize(Archive& archive) {
    float mass = _mass;
    float drag = _drag;
    float angularDrag = _angularDrag;
    bool useGravity = _useGravity;
    bool kinematic = _isKinematic;
    int constraints = static_cast<int>(_constraints);
    archive.Field("mass", mass);
    archive.Field("drag", drag);
    archive.Field("angularDrag", angularDrag);
    archive.Field("useGravity", useGravity);
    archive.Field("isKinematic", kinematic);
    archive.Field("constraints", constraints);
    if (archive.IsWriting()) {
        (*archive.output())["collisionDetectionMode"] = kDetectionNames[static_cast<int>(_detection)];
        return;
    }
    // Values read go through the setters, so their range checks apply and Bullet is updated; a
    // refused mass or drag leaves the current one in place.
    if (mass != _mass) {
        SetMass(mass);
    }
    if (drag != _drag) {
        SetDrag(drag);
    }
    if (angularDrag != _angularDrag) {
        SetAngularDrag(angularDrag);
    }
    SetUseGravity(useGravity);
    SetIsKinematic(kinematic);
    SetConstraints(static_cast<unsigned>(constraints));
    const Json* input = archive.input();
    if (input == nullptr || !input->is_object()) {
        return;
    }
    // Applied after the constraints, so it has the last word on the three rotation bits:
    // constraints 4 with true gives 116, and 126 with false gives 14.
    if (auto it = input->find("freezeRotation"); it != input->end()) {
        if (it->is_boolean()) {
            SetFreezeRotation(it->get<bool>());
        } else {
            Debug::LogError(archive.context() + ": field 'freezeRotation' must be true or false", this);
        }
    }
    if (auto it = input->find("collisionDetectionMode"); it != input->end()) {
        bool known = false;
        for (int i = 0; i < 2; ++i) {
            // The mode may be given by name or by its number, 0 or 1; anything else is logged and
            // leaves the mode as it was.
            if ((it->is_string() && it->get<std::string>() == kDetectionNames[i]) ||
                JsonInteger<int>(*it) == i) {
                SetCollisionDetectionMode(static_cast<CollisionDetectionMode>(i));
                known = true;
            }
        }
        if (!known) {
            Debug::LogError(archive.context() + ": field 'collisionDetectionMode' must be \"Discrete\" or \"Continuous\"",
                            this);
        }
    }
}

void Rigidbody::OnEnable() { Physics::World().AddRigidbody(this); }

void Rigidbody::OnDisable() {
    // Dozing is tried first because it keeps the shape for a quick return; a refusal means the
    // body has to be removed in full.
    if (_world != nullptr && !_world->DozeBody(this)) {
        _world->RemoveRigidbody(this);
    }
}

void Rigidbody::OnDestroy() {
    // A dozing body is still registered with the world after OnDisable, so destruction has to take
    // it off.
    if (_world != nullptr) {
        _world->RemoveRigidbody(this);
    }
}

void Rigidbody::AttachCollider(Collider* collider) {
    if (std::find(_colliders.begin(), _colliders.end(), collider) != _colliders.end()) {
        return;
    }
    _colliders.push_back(collider);
    collider->_body = this;
    if (_world != nullptr) {
        // The world's cached answers, AllInAnswer and AloneAnswer, are tied to this count; without
        // the change they would still be taken as valid for the old set of colliders.
        ++_world->_membership;
    }
    // A body not yet in a world (its object is being switched on, colliders first) is shaped
    // when it joins.
    if (!collider->isTrigger() && _world != nullptr) {
        RebuildShape();
    }
}

void Rigidbody::DetachCollider(Collider* collider) {
    auto it = std::find(_colliders.begin(), _colliders.end(), collider);
    if (it == _colliders.end()) {
        return;
    }
    _colliders.erase(it);
    collider->_body = nullptr;
    if (_world != nullptr) {
        ++_world->_membership;
    }
    // Triggers are listed as attached but add no part to the body's shape, so there is nothing to
    // rebuild.
    if (collider->isTrigger()) {
        return;
    }
    // A body switched off with its collider leaves the world next, and is shaped again when it joins.
    if (isActiveAndEnabled()) {
        RebuildShape();
    } else {
        DropShape();
    }
}

void Rigidbody::DropShape() {
    if (_inWorld) {
        _world->ExtractBody(this);
    }
    _children.clear();
    // The body has to let go of the compound before the compound is freed on the next line.
    // Clearing the children likewise drops the plain pointers to shapes held by the colliders'
    // parts.
    _body->setCollisionShape(_emptyShape.get());
    _compound.reset();
    _convexShape = false;
    SetOffset(btTransform::getIdentity());
    _shapeDropped = true;
}

void Rigidbody::RebuildShape() {
    _shapeDropped = false;
    const bool inWorld = _inWorld;
    if (inWorld) {
        _world->ExtractBody(this);
    }
    // A body whose object is being switched off leaves the world next: it is not put back
    // for that moment.
    const bool putBack = inWorld && isActiveAndEnabled();
    const glm::vec3 basePosition = gameObject() != nullptr ? transform()->position() : glm::vec3(0.0f);
    const glm::quat baseRotation = gameObject() != nullptr ? transform()->rotation() : glm::quat(1, 0, 0, 0);
    _children.clear();
    for (Collider* collider : _colliders) {
        if (collider->isTrigger()) {
            continue;
        }
        btTransform relative;
        relative.setIdentity();
        if (collider->gameObject() != gameObject()) {
            // These two fields take the child's world pose at the moment of shaping; Relative then
            // turns it into the body object's frame. Colliders on the body's own object need no
            // such step and keep the identity.
            collider->_bodyRelativePosition = collider->transform()->position();
            collider->_bodyRelativeRotation = collider->transform()->rotation();
            relative = Relative(basePosition, baseRotation, collider->_bodyRelativePosition,
                                collider->_bodyRelativeRotation);
        }
        for (Collider::Part& part : collider->_parts) {
            // The part's place in its collider comes on top of the collider's place on the body:
            // an unturned child 2 to the right with a part 0.5 to the right puts the shape at 2.5.
            _children.push_back(ChildShape{collider, part.shape.get(), relative * part.local});
        }
    }
    btCollisionShape* shape = _emptyShape.get();
    btTransform offset = btTransform::getIdentity();
    _convexShape = false;
    // One convex part stays a plain shape, offset by its centre: Bullet sweeps only convex bodies.
    std::unique_ptr<btCompoundShape> previous = std::move(_compound);
    // With a single convex part centred at (0, 0.5, 0), an unturned object at (1, 0, 0) has its
    // Bullet body at (1, 0.5, 0). Any other set of parts becomes a compound with no offset, so the
    // body's centre of mass is the object's origin.
    if (_children.size() == 1 && _children.front().shape->isConvex()) {
        shape = _children.front().shape;
        offset = _children.front().local;
        _convexShape = true;
    } else if (!_children.empty()) {
        _compound = std::make_unique<btCompoundShape>(false, static_cast<int>(_children.size()));
        // Children are added in list order, which lets ColliderAtChild use Bullet's child index
        // directly on _children.
        for (const ChildShape& child : _children) {
            _compound->addChildShape(child.local, child.shape);
        }
        shape = _compound.get();
    }
    SetOffset(offset);
    // The old compound, held by previous, lives until this function returns, so the body does not
    // point at a freed shape before this call. The mass step must follow, as it reads the inertia
    // from the new shape.
    _body->setCollisionShape(shape);
    ApplyMassProperties();
    ApplyContinuousDetection();
    if (putBack) {
        _world->InsertBody(this);
    }
}

void Rigidbody::ApplyMassProperties() {
    // Read before setMassProps, which marks a body of zero mass as static; writing the saved flags
    // back keeps a kinematic body from being static as well.
    int flags = _body->getCollisionFlags();
    if (_isKinematic) {
        _body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        // Without a shape, inertia is 0.4 times the mass on each axis, so mass 5 gives 2. Zero
        // would not do, because Bullet takes it as a body that cannot be turned.
        btVector3 inertia(0.4f * _mass, 0.4f * _mass, 0.4f * _mass);
        btCollisionShape* shape = _body->getCollisionShape();
        if (shape != nullptr && shape != _emptyShape.get()) {
            shape->calculateLocalInertia(_mass, inertia);
        }
        _body->setMassProps(_mass, inertia);
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        flags &= ~btCollisionObject::CF_STATIC_OBJECT;
    }
    _body->setCollisionFlags(flags);
    _body->updateInertiaTensor();
    ApplyFactors();
    // Gravity is set after the mass because Bullet stores it as a force, acceleration times the
    // current mass.
    ApplyGravity();
}

void Rigidbody::ApplyGravity() {
    if (_useGravity) {
        _body->setFlags(_body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(_world != nullptr ? ToBt(_world->gravity()) : btVector3(0.0f, 0.0f, 0.0f));
    } else {
        // The flag is needed besides the zero vector: Bullet gives its own gravity to simulated
        // bodies without the flag when they are added or when the world's gravity changes.
        _body->setFlags(_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
}

void Rigidbody::ApplyFactors() {
    // A factor of 0 cancels the solver's effect on that axis and 1 leaves it whole: constraints
    // 20, Y position and X rotation, give linear (1, 0, 1) and angular (0, 1, 1).
    auto factor = [this](unsigned freezeBit) { return (_constraints & freezeBit) != 0 ? 0.0f : 1.0f; };
    _body->setLinearFactor(btVector3(factor(FreezePositionX), factor(FreezePositionY), factor(FreezePositionZ)));
    _body->setAngularFactor(btVector3(factor(FreezeRotationX), factor(FreezeRotationY), factor(FreezeRotationZ)));
}

void Rigidbody::ApplyContinuousDetection() {
    if (_detection != CollisionDetectionMode::Continuous || !_convexShape) {
        // A threshold of 0 switches Bullet's sweep off.
        _body->setCcdMotionThreshold(0.0f);
        _body->setCcdSweptSphereRadius(0.0f);
        return;
    }
    btTransform identity;
    identity.setIdentity();
    btVector3 lo;
    btVector3 hi;
    _body->getCollisionShape()->getAabb(identity, lo, hi);
    // The bounds include the padding, so it is taken off to get the real half size. Half sizes of
    // 2, 0.5 and 1 give an inner size of 0.5, hence a threshold of 0.25 and a sphere of radius
    // 0.4.
    const btVector3 half = (hi - lo) * 0.5f - btVector3(kShapeBoundsPadding, kShapeBoundsPadding, kShapeBoundsPadding);
    const float inner = std::min(half.x(), std::min(half.y(), half.z()));
    // Sweep only when a step moves further than half the body, with a sphere a little inside it
    // so that a body resting on a surface does not stop at every seam.
    _body->setCcdMotionThreshold(inner * 0.5f);
    _body->setCcdSweptSphereRadius(inner * 0.8f);
}

Collider* Rigidbody::ColliderAtChild(int childIndex) const {
    if (_children.empty()) {
        return nullptr;
    }
    // A plain convex shape has a single child, and an index outside the list falls back to the
    // first collider, so null comes back only for a body without parts.
    if (_convexShape || childIndex < 0 || childIndex >= static_cast<int>(_children.size())) {
        return _children.front().collider;
    }
    return _children[static_cast<std::size_t>(childIndex)].collider;
}

void Rigidbody::SetOffset(const btTransform& offset) {
    // The remembered rotation was worked out with the old offset, so the next write-back has to do
    // the full conversion.
    _writtenTurn.valid = false;
    _offset = offset;
    _offsetInverse = offset.inverse();
    _offsetIdentity = offset.getBasis() == btMatrix3x3::getIdentity() && offset.getOrigin() == btVector3(0, 0, 0);
}

// With no offset, composing with it would only multiply by one and add zeros.
btTransform Rigidbody::ObjectToBody(const glm::vec3& position, const glm::quat& rotation) const {
    return _offsetIdentity ? ToBt(position, rotation) : ToBt(position, rotation) * _offset;
}

glm::vec3 Rigidbody::BodyPosition(const btTransform& body) const {
    // The position half of BodyToObject without the rotation: the inverse offset's origin is
    // carried by the body's pose. With offset (0, 0.5, 0), an unturned body at (1, 0.5, 0) gives
    // (1, 0, 0).
    return _offsetIdentity ? ToGlm(body.getOrigin()) : ToGlm(body * _offsetInverse.getOrigin());
}

void Rigidbody::BodyToObject(const btTransform& body, glm::vec3& position, glm::quat& rotation) const {
    const btTransform object = _offsetIdentity ? body : body * _offsetInverse;
    position = ToGlm(object.getOrigin());
    rotation = glm::normalize(ToGlm(object.getRotation()));
}

bool Rigidbody::HasChildColliders() const {
    for (const Collider* collider : _colliders) {
        if (collider->gameObject() != gameObject()) {
            return true;
        }
    }
    return false;
}

void Rigidbody::WritePoseToObject() {
    const btTransform& pose = _body->getWorldTransform();
    Transform* t = transform();
    const Transform* parent = t->parent();
    const std::uint64_t parentVersion = parent != nullptr ? parent->worldVersion() : 0;
    WrittenTurn& turn = _writtenTurn;
    const glm::quat local = t->localRotation();
    // The short path needs the same body rotation, the same local rotation on the object, and the
    // same parent at the same version. The comparison is by bytes, so a mere difference between 0
    // and -0 only costs the full conversion.
    if (turn.valid && std::memcmp(&turn.basis, &pose.getBasis(), sizeof(btMatrix3x3)) == 0 &&
        std::memcmp(&turn.localRotation, &local, sizeof(glm::quat)) == 0 && turn.parent == parent &&
        turn.parentVersion == parentVersion) {
        t->SetPosition(BodyPosition(pose));
    } else {
        glm::vec3 position;
        glm::quat rotation;
        BodyToObject(pose, position, rotation);
        t->SetPositionAndRotation(position, rotation);
        turn.valid = true;
        turn.basis = pose.getBasis();
        // Read back from the object rather than taken from the computed value, so that the next
        // comparison is against what the transform really holds.
        turn.localRotation = t->localRotation();
        turn.parent = parent;
        turn.parentVersion = parentVersion;
    }
    // What the object reads back, so that only a change by someone else counts as a move.
    _syncedPosition = t->position();
    _syncedRotation = t->rotation();
    _synced = true;
}

} // namespace engine
