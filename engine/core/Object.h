#pragma once
// Base of every engine object (scene objects and components): an instance id,
// and the life token that engine::Ref<T> reads, so a destroyed object reads as
// absent instead of dangling.
#include <atomic>
#include <cstdint>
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
    // Counts every object's death: a walk over objects that saw it unchanged knows none has died.
    static std::uint64_t Deaths() { return _deaths.load(std::memory_order_relaxed); }

protected:
    void MarkDead() {
        _life->alive = false;
        _deaths.fetch_add(1, std::memory_order_relaxed);
    }

private:
    friend class Engine;
    int _instanceId;
    bool _destroyPending = false;
    std::shared_ptr<LifeToken> _life;
    static std::atomic<std::uint64_t> _deaths;
};

// The engine's liveness test, as a free function for raw pointers.
inline bool IsAlive(const Object* object) { return object != nullptr && object->IsAlive(); }

} // namespace engine
