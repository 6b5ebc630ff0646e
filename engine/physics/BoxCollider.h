#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box turned with its object; its size scales with the object's scale.
class BoxCollider : public Collider {
public:
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& size);

    glm::vec3 ClosestPoint(const glm::vec3& point) const override;
    Bounds bounds() const override;
    void Serialize(Archive& archive) override;

    // Shared with the compound collider: one box placed in an object's frame.
    static std::unique_ptr<btCollisionShape> MakeBoxShape(const glm::vec3& halfExtents);
    static glm::vec3 ClosestPointOnBox(const glm::vec3& point, const glm::vec3& boxCenter, const glm::quat& rotation,
                                       const glm::vec3& halfExtents);
    static Bounds BoxBounds(const glm::vec3& boxCenter, const glm::quat& rotation, const glm::vec3& halfExtents);

protected:
    std::vector<Part> BuildParts(const glm::vec3& scale) const override;

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

} // namespace engine
