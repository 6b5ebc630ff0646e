#include "engine/ui/UiPath.h"

#include "engine/core/Transform.h"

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

} // namespace engine
