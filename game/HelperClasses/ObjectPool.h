#pragma once
// Inactive copies of object templates, reused instead of made anew. One pool
// component per scene, made on first use in the active scene ("_ObjectPool")
// and gone with that scene. A template only pools once CreatePool was called
// for it; an instance is idle (on its template's stack, inactive, under the
// pool's object) or live (recorded, active, at the scene root).
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class ObjectPool : public engine::Component {
public:
    // The live pool, made when there is none.
    static ObjectPool* instance();

    template <typename T>
    static void CreatePool(T* copyTemplate) {
        CreatePoolFor(copyTemplate);
    }
    template <typename T>
    static T* Spawn(T* copyTemplate) {
        return Spawn(copyTemplate, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    template <typename T>
    static T* Spawn(T* copyTemplate, const glm::vec3& position) {
        return Spawn(copyTemplate, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // An idle instance made ready at the pose, or a new one (recorded only when the template pools).
    template <typename T>
    static T* Spawn(T* copyTemplate, const glm::vec3& position, const glm::quat& rotation) {
        if (!engine::IsAlive(copyTemplate)) {
            return nullptr;
        }
        ObjectPool* pool = instance();
        auto stack = pool->objectLookup.find(copyTemplate->GetInstanceID());
        if (stack == pool->objectLookup.end()) {
            return MakeCopy(copyTemplate, position, rotation);
        }
        while (!stack->second.empty()) {
            engine::Ref<engine::Component> entry = stack->second.back();
            stack->second.pop_back();
            T* reused = dynamic_cast<T*>(entry.get());
            if (reused != nullptr) {
                pool->Reuse(reused, position, rotation);
                pool->templateLookup[reused->GetInstanceID()] = copyTemplate->GetInstanceID();
                return reused;
            }
        }
        T* copy = MakeCopy(copyTemplate, position, rotation);
        if (copy != nullptr) {
            pool->templateLookup[copy->GetInstanceID()] = copyTemplate->GetInstanceID();
        }
        return copy;
    }

    // Back to its pool, or destroyed when it did not come from one.
    template <typename T>
    static void Recycle(T* spawned) {
        if (!engine::IsAlive(spawned)) {
            return;
        }
        RecycleComponent(spawned);
    }

    // Idle instances of the template; 0 when it has no pool.
    template <typename T>
    static int Count(T* copyTemplate) {
        return CountFor(copyTemplate);
    }

    // Forgets every pool and record; idle objects stay inactive under the pool's object.
    static void Clear();

private:
    static void CreatePoolFor(const engine::Component* copyTemplate);
    static int CountFor(const engine::Component* copyTemplate);
    static void RecycleComponent(engine::Component* spawned);
    static engine::GameObject* MakeObject(engine::Component* copyTemplate, const glm::vec3& position,
                                          const glm::quat& rotation);
    template <typename T>
    static T* MakeCopy(T* copyTemplate, const glm::vec3& position, const glm::quat& rotation) {
        engine::GameObject* object = MakeObject(copyTemplate, position, rotation);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
    bool IsIdle(const engine::Component* instance) const;
    void Reuse(engine::Component* reused, const glm::vec3& position, const glm::quat& rotation);

    static inline engine::Ref<ObjectPool> _instance;
    // Keyed by instance ids, which are never reused.
    std::unordered_map<int, std::vector<engine::Ref<engine::Component>>> objectLookup;
    std::unordered_map<int, int> templateLookup;
};

// The same operations in the form of calls on a template or an instance.
class ObjectPoolExtensions {
public:
    template <typename T>
    static void CreatePool(T* copyTemplate) {
        ObjectPool::CreatePool(copyTemplate);
    }
    template <typename T>
    static T* Spawn(T* copyTemplate) {
        return ObjectPool::Spawn(copyTemplate);
    }
    template <typename T>
    static T* Spawn(T* copyTemplate, const glm::vec3& position) {
        return ObjectPool::Spawn(copyTemplate, position);
    }
    template <typename T>
    static T* Spawn(T* copyTemplate, const glm::vec3& position, const glm::quat& rotation) {
        return ObjectPool::Spawn(copyTemplate, position, rotation);
    }
    template <typename T>
    static void Recycle(T* spawned) {
        ObjectPool::Recycle(spawned);
    }
    template <typename T>
    static int Count(T* copyTemplate) {
        return ObjectPool::Count(copyTemplate);
    }
};

} // namespace virel
