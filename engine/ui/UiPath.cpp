#include "engine/ui/UiPath.h"

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Transform* UiPath::Resolve(Transform* from, std::string_view path) {
    Transform* at = from;
    while (at != nullptr && path.starts_with("../")) {
        at = at->parent();
        path.remove_prefix(3);
    }
    if (at == nullptr) {
        return nullptr;
    }
    if (path == "..") {
        return at->parent();
    }
    if (path.empty() || path == ".") {
        return at;
    }
    return at->Find(path);
}

Ref<ui::RectTransform> UiPath::ResolveRect(const Component& owner, std::string_view path, std::string_view field) {
    if (path.empty()) {
        return nullptr;
    }
    Transform* found = Resolve(owner.transform(), path);
    Ref<ui::RectTransform> rect = found != nullptr ? found->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
    if (!rect) {
        Debug::LogError(owner.TypeName() + " on '" + owner.gameObject()->name() + "': " + std::string(field) + " '" +
                            std::string(path) + "' names no rectangle",
                        &owner);
    }
    return rect;
}

} // namespace engine
