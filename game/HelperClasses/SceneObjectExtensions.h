#pragma once
// Small operations on scene objects that other code calls.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class SceneObjectExtensions {
public:
    // Its component of type T, added first when it has none.
    template <typename T>
    static T* GetOrAddComponent(engine::GameObject* object) {
        if (object == nullptr) {
            return nullptr;
        }
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
        return object->AddComponent<T>();
    }

    // The first T on the object or below it (active objects only), this object first.
    template <typename T>
    static bool TryGetComponentInChildren(const engine::GameObject* object, T*& found) {
        found = object != nullptr ? object->GetComponentInChildren<T>() : nullptr;
        return found != nullptr;
    }
    template <typename T>
    static bool TryGetComponentInChildren(const engine::Component* component, T*& found) {
        return TryGetComponentInChildren(component != nullptr ? component->gameObject() : nullptr, found);
    }

    // The object, or null once it has been destroyed.
    template <typename T>
    static T* NullCheck(const engine::Ref<T>& reference) {
        return reference.get();
    }
    // For a pointer whose object may be pending destruction: null once it is no longer alive.
    template <typename T>
    static T* NullCheck(T* object) {
        return engine::IsAlive(object) ? object : nullptr;
    }

    // "/Root/Child/Object".
    static std::string GetObjectPath(const engine::GameObject* object);
};

} // namespace virel
