#pragma once
// The component of type T on the object a designer path of `owner` names ("",
// "a/b", "../x"). An empty path gives none quietly; a path that leads nowhere
// or to an object without T gives none and logs the field and the object.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiPath.h"

namespace virel {

template <typename T>
engine::Ref<T> ComponentOnPath(engine::Component& owner, std::string_view path, std::string_view field) {
    if (path.empty()) {
        return engine::Ref<T>();
    }
    engine::Transform* found = engine::UiPath::Resolve(owner.transform(), path);
    T* component = found != nullptr ? found->gameObject()->template GetComponent<T>() : nullptr;
    if (component == nullptr) {
        engine::Debug::LogError(owner.TypeName() + " on '" + owner.gameObject()->name() + "': " + std::string(field) +
                                    " '" + std::string(path) + "' names nothing of the right kind",
                                &owner);
    }
    return engine::Ref<T>(component);
}

// The object a designer path names, or none (logged as above).
inline engine::Ref<engine::GameObject> ObjectOnPath(engine::Component& owner, std::string_view path,
                                                    std::string_view field) {
    if (path.empty()) {
        return engine::Ref<engine::GameObject>();
    }
    engine::Transform* found = engine::UiPath::Resolve(owner.transform(), path);
    if (found == nullptr) {
        engine::Debug::LogError(owner.TypeName() + " on '" + owner.gameObject()->name() + "': " + std::string(field) +
                                    " '" + std::string(path) + "' names no object",
                                &owner);
        return engine::Ref<engine::GameObject>();
    }
    return engine::Ref<engine::GameObject>(found->gameObject());
}

} // namespace virel
