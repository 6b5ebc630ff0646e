#pragma once
// Sends an event to the handlers of one interface on an object, or on the
// nearest object upwards that has one. Only components that are active and
// enabled handle events; a handler destroyed by an earlier one is skipped.
//   ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(hit, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class ExecuteEvents {
public:
    template <typename T>
    static bool CanHandle(const GameObject* object) {
        if (!engine::IsAlive(object) || !object->activeInHierarchy()) {
            return false;
        }
        for (const auto& component : object->components()) {
            if (dynamic_cast<T*>(component.get()) != nullptr && !component->IsDestroyPending() &&
                component->isActiveAndEnabled()) {
                return true;
            }
        }
        return false;
    }

    // True when at least one handler was called.
    template <typename T, typename Fn>
    static bool Execute(GameObject* object, Fn&& fn) {
        if (!engine::IsAlive(object) || !object->activeInHierarchy()) {
            return false;
        }
        std::vector<Ref<Component>> handlers;
        for (const auto& component : object->components()) {
            if (dynamic_cast<T*>(component.get()) != nullptr) {
                handlers.emplace_back(component.get());
            }
        }
        bool any = false;
        for (const Ref<Component>& held : handlers) {
            Component* component = held.get();
            if (component == nullptr || component->IsDestroyPending() || !component->isActiveAndEnabled()) {
                continue;
            }
            fn(*dynamic_cast<T*>(component));
            any = true;
        }
        return any;
    }

    // The object itself or its nearest ancestor with an enabled handler, or null.
    template <typename T>
    static GameObject* GetEventHandler(GameObject* object) {
        for (Transform* t = engine::IsAlive(object) ? object->transform() : nullptr; t != nullptr; t = t->parent()) {
            if (CanHandle<T>(t->gameObject())) {
                return t->gameObject();
            }
        }
        return nullptr;
    }

    // Sends to the handler GetEventHandler finds; returns that object, or null when none handled it.
    template <typename T, typename Fn>
    static GameObject* ExecuteHierarchy(GameObject* object, Fn&& fn) {
        GameObject* handler = GetEventHandler<T>(object);
        if (handler != nullptr && Execute<T>(handler, fn)) {
            return handler;
        }
        return nullptr;
    }
};

} // namespace engine
