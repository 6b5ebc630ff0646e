#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; its radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float radius() const { return _radius; }
    void SetRadius(float radius);

    glm::vec3 ClosestPoint(const glm::vec3& point) const override;
    Bounds bounds() const override;
    void Serialize(Archive& archive) override;

protected:
    std::vector<Part> BuildParts(const glm::vec3& scale) const override;

private:
    glm::vec3 WorldCenter() const;
    float WorldRadius() const;

    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

} // namespace engine
