#pragma once
// Marks an upright capsule around a 3D object (a pawn) that floating interface
// elements must keep clear of on screen. Enabled blockers are listed in All, in
// the order they were enabled.
//
// Designer fields: "Centre" ([x, y, z] in the object's local space), "Height"
// (world units, round ends included), "Radius" (world units).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace virel {

class UIBlockerCapsule : public engine::Component {
public:
    static const std::vector<UIBlockerCapsule*>& All();

    glm::vec3 Centre{0.0f};
    float Height = 2.0f;
    float Radius = 0.5f;

    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace virel
