#pragma once
// Position, rotation and scale of a scene object, with its parent and ordered children.
// Left-handed, y up: forward is +z, right is +x, as the game's board assumes.
// The world pose is worked out on demand and kept until this transform or one above it
// changes; `worldVersion` tells a cache (the physics world's) whether it may have.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner) {}

    GameObject* gameObject() const { return _gameObject; }

    Transform* parent() const { return _parent; }
    // keepWorld: the world position, rotation and scale stay as they were.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    // Path of child names separated by '/', relative to this transform.
    Transform* Find(std::string_view path) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    const glm::vec3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& value);
    const glm::quat& localRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& value);
    const glm::vec3& localScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& value);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // Read everywhere, and mostly current: the cached pose is read without a call.
    glm::vec3 position() const { return _worldStale ? World().position : _world.position; }
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const { return _worldStale ? World().rotation : _world.rotation; }
    void SetRotation(const glm::quat& world);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const { return _worldStale ? World().scale : _world.scale; }

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void SetForward(const glm::vec3& direction);

    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& worldOffset) { SetPosition(position() + worldOffset); }
    void Rotate(const glm::vec3& eulerDegrees);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    // Changes whenever the world pose or scale may have changed (its own or an ancestor's
    // local values, or the parent); equal values mean nothing changed in between.
    std::uint64_t worldVersion() const { return _worldStale ? StaleWorldVersion() : _worldVersion; }

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;
    void DetachFromParent();
    // The local values that put this transform at a world position or rotation under its parent.
    glm::vec3 LocalPositionFor(const glm::vec3& world) const;
    glm::quat LocalRotationFor(const glm::quat& world) const;

    struct WorldPose {
        glm::mat4 localToWorld{1.0f};
        glm::mat4 worldToLocal{1.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    // The world position, rotation and scale; the matrices are worked out on their own request.
    const WorldPose& World() const;
    const glm::mat4& WorldMatrix() const;
    const glm::mat4& WorldToLocal() const;
    std::uint64_t StaleWorldVersion() const;
    // Marks this branch's world poses stale. A stale transform's whole branch is stale (a pose
    // is worked out only after its parent's), so the walk stops at one already marked.
    void MarkWorldChanged();

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable WorldPose _world;
    mutable bool _worldStale = true;
    mutable bool _matrixStale = true;
    mutable bool _inverseStale = true;
    // The world pose is the identity, as are its matrices, exactly: its own local pose and every
    // ancestor's are. Then converting to and from its space is copying, bit for bit.
    mutable bool _worldIdentity = false;
    std::uint64_t _worldVersion = 0;
};

// Rotation from Euler angles in degrees, applied z, then x, then y.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);
// Rotation whose forward (+z) looks along `direction`.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0, 1, 0));

} // namespace engine
