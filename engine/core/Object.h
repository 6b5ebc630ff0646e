#pragma once
// Base of every engine object (scene objects and components): an instance id,
// and the life token that engine::Ref<T> reads, so a destroyed object reads as
// absent instead of dangling.
#include <memory>
#include <string>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return _instanceId; }
    virtual std::string name() const = 0;

    // False once the object has been destroyed (at the end of the frame of Destroy).
    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return _life; }
    // True from the call of Destroy until the object is gone.
    bool IsDestroyPending() const { return _destroyPending; }

    // Deferred to the end of the frame, or to `delaySeconds` of scaled time later.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    // Now; for tests and tools.
    static void DestroyImmediate(Object* object);

protected:
    void MarkDead() { _life->alive = false; }

private:
    friend class Engine;
    int _instanceId;
    bool _destroyPending = false;
    std::shared_ptr<LifeToken> _life;
};

// The engine's liveness test, as a free function for raw pointers.
inline bool IsAlive(const Object* object) { return object != nullptr && object->IsAlive(); }

} // namespace engine
