#pragma once
// Designer fields name other interface objects by a path from the component's
// own object: "" is the object itself, "a/b" a descendant, and each leading
// "../" steps to the parent first ("../Group" is a sibling).
#include <string_view>

namespace engine {

class Transform;

class UiPath {
public:
    // Null when the path leads nowhere.
    static Transform* Resolve(Transform* from, std::string_view path);
};

} // namespace engine
