/*
 * Collects tagged objects by recursion over child transforms, each level building its own vector
 * that its caller appends.
 */
#include "game/HelperClasses/TransformExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace virel {

std::vector<engine::GameObject*> TransformExtensions::FindObjectsWithTag(const engine::Transform* parent,
                                                                       std::string_view tag) {
    std::vector<engine::GameObject*> found;
    if (parent == nullptr) {
        return found;
    }
    for (engine::Transform* child : parent->children()) {
        // A match does not end the descent, so tagged objects nested under a tagged one are found
        // too, right after it.
        if (child->gameObject()->CompareTag(tag)) {
            found.push_back(child->gameObject());
        }
        if (child->childCount() > 0) {
            const std::vector<engine::GameObject*> below = FindObjectsWithTag(child, tag);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

} // namespace virel
