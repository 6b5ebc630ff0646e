#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PoseChanges.h"
#include "engine/core/Scene.h"
#include "engine/core/SmallList.h"

namespace engine {

namespace {

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    return wrapped;
}

} // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    const glm::vec3 r = q * glm::vec3(1, 0, 0);
    const glm::vec3 u = q * glm::vec3(0, 1, 0);
    const float sx = std::clamp(-f.y, -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) > 0.9999f) {
        z = 0.0f;
        y = std::atan2(-r.z, r.x);
    } else {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    }
    return glm::vec3(WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z)));
}

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
    const float length = glm::length(direction);
    if (length < 1e-6f) {
        return glm::quat(1, 0, 0, 0);
    }
    const glm::vec3 forward = direction / length;
    glm::vec3 upHint = up;
    if (glm::length(glm::cross(upHint, forward)) < 1e-6f) {
        upHint = std::abs(forward.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        if (glm::length(glm::cross(upHint, forward)) < 1e-6f) {
            upHint = glm::vec3(1, 0, 0);
        }
    }
    const glm::vec3 right = glm::normalize(glm::cross(upHint, forward));
    const glm::vec3 trueUp = glm::cross(forward, right);
    glm::mat3 basis(right, trueUp, forward);
    return glm::normalize(glm::quat_cast(basis));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent != nullptr) {
        t = t->_parent;
    }
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform child out of bounds");
        return nullptr;
    }
    return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->_children) {
            if (child->_gameObject->name() == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::DetachFromParent() {
    PoseChanges::NoteHierarchy();
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
    } else if (Scene* scene = _gameObject->_scene) {
        auto& roots = scene->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), _gameObject), roots.end());
    }
}

void Transform::MarkWorldChanged() {
    PoseChanges::Note();
    if (_worldStale) {
        return;
    }
    _worldStale = true;
    _inverseStale = true;
    ++_worldVersion;
    if (_children.empty()) {
        return;  // the common case (a moved leaf) needs no walk
    }
    SmallList<Transform*, 32> stack;
    for (Transform* child : _children) {
        stack.push_back(child);
    }
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->_worldStale) {
            continue;
        }
        t->_worldStale = true;
        t->_inverseStale = true;
        ++t->_worldVersion;
        for (Transform* child : t->_children) {
            stack.push_back(child);
        }
    }
}

const Transform::WorldPose& Transform::World() const {
    if (!_worldStale) {
        return _world;
    }
    // The same arithmetic as composing parent and local poses on every call, so that cached
    // and fresh answers are equal to the bit. The matrix waits until someone asks for it: a body
    // stepped many times between two drawings is only ever asked for its position.
    const bool localIdentity = _localPosition == glm::vec3(0.0f) && _localRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) &&
                               _localScale == glm::vec3(1.0f);
    if (_parent != nullptr && (_parent->World(), _parent->_worldIdentity)) {
        // Under an identity parent the composition below only adds zeros and multiplies by one.
        _world.position = _localPosition;
        _world.rotation = glm::normalize(_localRotation);
        _world.scale = _localScale;
        _worldIdentity = localIdentity;
    } else if (_parent != nullptr) {
        const glm::mat4& parentMatrix = _parent->WorldMatrix();
        const WorldPose& parent = _parent->_world;
        _world.position = glm::vec3(parentMatrix * glm::vec4(_localPosition, 1.0f));
        _world.rotation = glm::normalize(parent.rotation * _localRotation);
        _world.scale = parent.scale * _localScale;
        _worldIdentity = false;
    } else {
        _worldIdentity = localIdentity;
        _world.position = _localPosition;
        _world.rotation = _localRotation;
        _world.scale = _localScale;
    }
    _worldStale = false;
    _matrixStale = true;
    return _world;
}

const glm::mat4& Transform::WorldMatrix() const {
    World();
    if (_matrixStale) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                                glm::scale(glm::mat4(1.0f), _localScale);
        _world.localToWorld = _parent != nullptr ? _parent->WorldMatrix() * local : local;
        _matrixStale = false;
    }
    return _world.localToWorld;
}

const glm::mat4& Transform::WorldToLocal() const {
    const glm::mat4& matrix = WorldMatrix();
    if (_inverseStale) {
        _world.worldToLocal = glm::inverse(matrix);
        _inverseStale = false;
    }
    return _world.worldToLocal;
}

std::uint64_t Transform::StaleWorldVersion() const {
    // Working the pose out now means the next change marks it stale again and counts.
    World();
    return _worldVersion;
}

void Transform::SetLocalPosition(const glm::vec3& value) {
    _localPosition = value;
    MarkWorldChanged();
}

void Transform::SetLocalRotation(const glm::quat& value) {
    _localRotation = glm::normalize(value);
    MarkWorldChanged();
}

void Transform::SetLocalScale(const glm::vec3& value) {
    _localScale = value;
    MarkWorldChanged();
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == _parent) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(this)) {
        Debug::LogError("Cannot parent an object under its own child: " + _gameObject->name());
        return;
    }
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = _gameObject->activeInHierarchy();

    DetachFromParent();
    if (parent != nullptr) {
        _parent = parent;
        parent->_children.push_back(this);
        PoseChanges::NoteHierarchy();
        Scene* target = parent->_gameObject->_scene;
        if (target != _gameObject->_scene) {
            // Children live in their parent's scene.
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->_gameObject->_scene = target;
                stack.insert(stack.end(), t->_children.begin(), t->_children.end());
            }
        }
    } else if (Scene* scene = _gameObject->_scene) {
        scene->_roots.push_back(_gameObject);
    }
    // A branch whose poses were current may now hang under a stale parent: mark it all.
    _worldStale = false;
    MarkWorldChanged();

    if (keepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = _parent != nullptr ? _parent->lossyScale() : glm::vec3(1.0f);
        _localScale = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        MarkWorldChanged();
    }
    const bool nowActive = _gameObject->activeInHierarchy();
    if (wasActive != nowActive && Engine::HasCurrent()) {
        Engine::Current().OnObjectActivityChanged(_gameObject, nowActive);
    }
}

int Transform::GetSiblingIndex() const {
    if (_parent != nullptr) {
        const auto& siblings = _parent->_children;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    }
    if (Scene* scene = _gameObject->_scene) {
        const auto& roots = scene->_roots;
        return static_cast<int>(std::find(roots.begin(), roots.end(), _gameObject) - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) {
            return;
        }
        list.erase(it);
        const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + clamped, item);
    };
    if (_parent != nullptr) {
        move(_parent->_children, this);
    } else if (Scene* scene = _gameObject->_scene) {
        move(scene->_roots, _gameObject);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = EulerToQuat(degrees);
    MarkWorldChanged();
}


glm::vec3 Transform::LocalPositionFor(const glm::vec3& world) const {
    if (_parent == nullptr || (_parent->World(), _parent->_worldIdentity)) {
        return world;
    }
    return _parent->InverseTransformPoint(world);
}

glm::quat Transform::LocalRotationFor(const glm::quat& world) const {
    if (_parent == nullptr || (_parent->World(), _parent->_worldIdentity)) {
        return glm::normalize(world);
    }
    return glm::normalize(glm::inverse(_parent->rotation()) * world);
}

void Transform::SetPosition(const glm::vec3& world) {
    _localPosition = LocalPositionFor(world);
    MarkWorldChanged();
}


void Transform::SetRotation(const glm::quat& world) {
    _localRotation = LocalRotationFor(world);
    MarkWorldChanged();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    // The branch is marked once: the local values depend on the parent alone.
    _localPosition = LocalPositionFor(p);
    _localRotation = LocalRotationFor(r);
    MarkWorldChanged();
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }


glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(const glm::vec3& direction) { SetRotation(LookRotation(direction)); }

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 direction = worldTarget - position();
    if (glm::length(direction) < 1e-6f) {
        return;
    }
    SetRotation(LookRotation(direction, worldUp));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    _localRotation = glm::normalize(_localRotation * EulerToQuat(eulerDegrees));
    MarkWorldChanged();
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

glm::mat4 Transform::worldToLocalMatrix() const { return WorldToLocal(); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

} // namespace engine
