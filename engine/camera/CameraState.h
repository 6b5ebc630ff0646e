#pragma once
// What a virtual camera asks of the real one: a pose and a vertical field of view.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;

    // t 0 gives a, 1 gives b; the rotation takes the shorter arc.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

} // namespace engine
