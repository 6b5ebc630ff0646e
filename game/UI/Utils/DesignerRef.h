#pragma once
// The component of type T on the object a designer path of `owner` names. An
// empty path gives none quietly; a path that leads nowhere or to an object
// without a T gives none and logs the owner's object and the field.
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
engine::Ref<T> ResolveDesignerRef(const engine::Component& owner, std::string_view path, std::string_view field) {
    if (path.empty()) {
        return engine::Ref<T>();
    }
    engine::Transform* found = engine::UiPath::Resolve(owner.transform(), path);
    T* component = found != nullptr ? found->gameObject()->template GetComponent<T>() : nullptr;
    if (component == nullptr) {
        engine::Debug::LogError(owner.gameObject()->name() + ": " + std::string(field) +
                                " names '" + std::string(path) + "', which holds no " +
                                (found == nullptr ? std::string("object") : std::string("such component")));
    }
    return engine::Ref<T>(component);
}

} // namespace virel
