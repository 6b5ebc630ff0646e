#include "engine/camera/OrbitalFollow.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(OrbitalFollow);

glm::vec3 OrbitalFollow::PositionAround(const glm::vec3& target) const {
    const glm::quat turn = glm::angleAxis(glm::radians(_horizontalAxis), glm::vec3(0.0f, 1.0f, 0.0f));
    return target + turn * _offset;
}

void OrbitalFollow::Serialize(Archive& archive) {
    archive.Field("horizontalAxis", _horizontalAxis);
    VectorField(archive, "offset", _offset);
}

} // namespace engine
