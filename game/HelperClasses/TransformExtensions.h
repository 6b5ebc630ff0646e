#pragma once
// Searches below a transform.
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}

namespace virel {

class TransformExtensions {
public:
    // Every object below `parent` (not `parent` itself) whose tag is `tag`, depth first,
    // each object before its descendants.
    static std::vector<engine::GameObject*> FindObjectsWithTag(const engine::Transform* parent, std::string_view tag);
};

} // namespace virel
