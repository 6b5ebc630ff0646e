#include "game/HelperClasses/ObjectPool.h"

#include "engine/core/Debug.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace virel {

ObjectPool* ObjectPool::instance() {
    if (!_instance) {
        engine::GameObject* object = engine::GameObject::Create("_ObjectPool");
        object->transform()->SetLocalPosition(glm::vec3(0.0f));
        _instance = engine::Ref<ObjectPool>(object->AddComponent<ObjectPool>());
    }
    return _instance.get();
}

void ObjectPool::CreatePoolFor(const engine::Component* copyTemplate) {
    if (!engine::IsAlive(copyTemplate)) {
        return;
    }
    instance()->objectLookup.try_emplace(copyTemplate->GetInstanceID());
}

int ObjectPool::CountFor(const engine::Component* copyTemplate) {
    if (copyTemplate == nullptr) {
        return 0;
    }
    const ObjectPool* pool = instance();
    const auto stack = pool->objectLookup.find(copyTemplate->GetInstanceID());
    return stack == pool->objectLookup.end() ? 0 : static_cast<int>(stack->second.size());
}

void ObjectPool::Clear() {
    ObjectPool* pool = instance();
    pool->objectLookup.clear();
    pool->templateLookup.clear();
}

engine::GameObject* ObjectPool::MakeObject(engine::Component* copyTemplate, const glm::vec3& position,
                                           const glm::quat& rotation) {
    return engine::Templates::Instantiate(copyTemplate->gameObject(), position, rotation);
}

void ObjectPool::Reuse(engine::Component* reused, const glm::vec3& position, const glm::quat& rotation) {
    engine::Transform* t = reused->transform();
    t->SetParent(nullptr);
    t->SetLocalPosition(position);
    t->SetLocalRotation(rotation);
    reused->gameObject()->SetActive(true);
}

bool ObjectPool::IsIdle(const engine::Component* instance) const {
    for (const auto& [templateId, stack] : objectLookup) {
        for (const engine::Ref<engine::Component>& idle : stack) {
            if (idle.get() == instance) {
                return true;
            }
        }
    }
    return false;
}

void ObjectPool::RecycleComponent(engine::Component* spawned) {
    if (!engine::IsAlive(spawned->gameObject())) {
        return;
    }
    ObjectPool* pool = instance();
    const auto record = pool->templateLookup.find(spawned->GetInstanceID());
    if (record == pool->templateLookup.end()) {
        // Destroying an idle instance would leave it on its stack, and the next spawn would hand out an
        // object that is about to die.
        if (pool->IsIdle(spawned)) {
            engine::Debug::LogWarning("ObjectPool: " + spawned->gameObject()->name() +
                                          " is already idle in its pool; the second recycle changes nothing",
                                      spawned);
            return;
        }
        engine::Object::Destroy(spawned->gameObject());
        return;
    }
    pool->objectLookup[record->second].push_back(engine::Ref<engine::Component>(spawned));
    pool->templateLookup.erase(record);
    spawned->transform()->SetParent(pool->transform(), false);
    spawned->gameObject()->SetActive(false);
}

} // namespace virel
