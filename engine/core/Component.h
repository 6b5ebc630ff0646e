#pragma once
// Base of everything attached to a scene object. The engine calls the lifecycle
// hooks in this order: Awake at creation (objects created inactive wake on first
// activation), OnEnable, Start once before the first Update, then every frame
// FixedUpdate per fixed step, Update and LateUpdate; OnDisable on every loss of
// effective activity; OnDestroy at destruction.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Archive;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    // Its object's transform, kept with the object: read on every hot path.
    Transform* transform() const { return _transform; }
    std::string name() const override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Only behaviours are switched on and off; the flag is apart from the object's active flag.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool awoken() const { return _awoken; }
    bool started() const { return _started; }

    // Frame-stepped routines. They run on this component and stop when it is
    // disabled, deactivated or destroyed; `pauseWhileInactive` routines are only
    // held back while inactive and go on when it is active again.
    Coroutine StartCoroutine(Routine routine, bool pauseWhileInactive = false);
    void StopCoroutine(const Coroutine& coroutine);
    void StopAllCoroutines();

    // Designer fields: read from and written to JSON through the archive.
    virtual void Serialize(Archive& archive) {}
    // Components with a lower priority wake first when a scene or template is built.
    virtual int CreationPriority() const { return 0; }
    // The name of the type's registered factory, or empty.
    std::string TypeName() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

    // Type checks without a cast search, for the physics world's walks over components, which
    // run whenever a body or collider switches.
    virtual Collider* AsCollider() { return nullptr; }
    virtual Rigidbody* AsRigidbody() { return nullptr; }

private:
    friend class Engine;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledCalled = false;
    std::size_t _engineIndex = 0;
    std::vector<std::shared_ptr<CoroutineState>> _coroutines;
};

} // namespace engine
