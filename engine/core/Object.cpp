#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : _instanceId(g_nextInstanceId++), _life(std::make_shared<LifeToken>()) {}

std::atomic<std::uint64_t> Object::_deaths{0};

Object::~Object() { MarkDead(); }

void Object::Destroy(Object* object, float delaySeconds) {
    if (object == nullptr || !object->IsAlive() || !Engine::HasCurrent()) {
        return;
    }
    Engine::Current().RequestDestroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive() || !Engine::HasCurrent()) {
        return;
    }
    Engine::Current().DestroyNow(object);
}

} // namespace engine
