#pragma once
// Several boxes acting as one collider, for static scenery of more than one
// block (a wall with a gap, an L-shaped prop). On a body the boxes are parts of
// the body's shape.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class CompoundCollider : public Collider {
public:
    struct Box {
        glm::vec3 center{0.0f};
        glm::vec3 size{1.0f};
    };

    const std::vector<Box>& boxes() const { return _boxes; }
    void SetBoxes(std::vector<Box> boxes);
    void AddBox(const glm::vec3& center, const glm::vec3& size);

    glm::vec3 ClosestPoint(const glm::vec3& point) const override;
    // Empty (at the object's position) without boxes.
    Bounds bounds() const override;
    // "boxes": [{"center": [x, y, z], "size": [x, y, z]}, ...]
    void Serialize(Archive& archive) override;

protected:
    std::vector<Part> BuildParts(const glm::vec3& scale) const override;

private:
    std::vector<Box> _boxes;
};

} // namespace engine
