#include "game/HelperClasses/SceneObjectExtensions.h"

#include "engine/core/Transform.h"

namespace virel {

std::string SceneObjectExtensions::GetObjectPath(const engine::GameObject* object) {
    if (object == nullptr) {
        return std::string();
    }
    std::string path = "/" + object->name();
    for (const engine::Transform* t = object->transform()->parent(); t != nullptr; t = t->parent()) {
        path = "/" + t->gameObject()->name() + path;
    }
    return path;
}

} // namespace virel
