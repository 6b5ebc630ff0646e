#pragma once
// The body of a virtual camera that circles its follow target on a horizontal
// axis: the camera stands at the target plus `offset` turned about world up
// by the axis value. The axis is in degrees and is never wrapped, so callers
// can count whole turns.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class OrbitalFollow final : public Component {
public:
    float HorizontalAxis() const { return _horizontalAxis; }
    void SetHorizontalAxis(float degrees) { _horizontalAxis = degrees; }
    // Position relative to the target at axis value 0.
    const glm::vec3& Offset() const { return _offset; }
    void SetOffset(const glm::vec3& offset) { _offset = offset; }

    glm::vec3 PositionAround(const glm::vec3& target) const;

    // Designer fields: "horizontalAxis" (degrees), "offset" [x, y, z].
    void Serialize(Archive& archive) override;

private:
    float _horizontalAxis = 0.0f;
    glm::vec3 _offset{0.0f, 5.0f, -10.0f};
};

} // namespace engine
