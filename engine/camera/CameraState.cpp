#include "engine/camera/CameraState.h"

#include <algorithm>

namespace engine {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    CameraState out;
    out.position = a.position + (b.position - a.position) * t;
    out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
    out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
    return out;
}

} // namespace engine
