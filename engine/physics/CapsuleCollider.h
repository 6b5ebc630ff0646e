#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one of its object's axes (0 = x, 1 = y, 2 = z); height is the
// whole length, caps included. The radius scales with the larger of the two
// other axes of the object's scale.
class CapsuleCollider : public Collider {
public:
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    int direction() const { return _direction; }
    void SetDirection(int direction);

    glm::vec3 ClosestPoint(const glm::vec3& point) const override;
    Bounds bounds() const override;
    void Serialize(Archive& archive) override;

protected:
    std::vector<Part> BuildParts(const glm::vec3& scale) const override;

private:
    // The inner segment's ends in world space and the world radius, worked out again only when
    // the object's world pose or the capsule's own values changed (a sweep's exact refinement
    // asks for them many times in a row).
    void WorldSegment(glm::vec3& a, glm::vec3& b, float& radius) const;
    void ScaledSize(const glm::vec3& scale, float& radius, float& height) const;

    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;

    struct Segment {
        std::uint64_t worldVersion = 0;
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        float height = 0.0f;
        int direction = -1;
        glm::vec3 a{0.0f};
        glm::vec3 b{0.0f};
        float worldRadius = 0.0f;
    };
    mutable Segment _segment;
};

} // namespace engine
