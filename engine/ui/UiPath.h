#pragma once
// Designer fields name other interface objects by a path from the component's
// own object: "" is the object itself, "a/b" a descendant, and each leading
// "../" steps to the parent first ("../Group" is a sibling).
#include <string_view>

#include "engine/core/Ref.h"

namespace engine::ui {
class RectTransform;
}

namespace engine {

class Component;
class Transform;

class UiPath {
public:
    // Null when the path leads nowhere.
    static Transform* Resolve(Transform* from, std::string_view path);
    // The rectangle a designer path of `owner` names; an empty path gives none quietly, one that names no
    // rectangle gives none and logs which field of which object was wrong.
    static Ref<ui::RectTransform> ResolveRect(const Component& owner, std::string_view path, std::string_view field);
};

} // namespace engine
