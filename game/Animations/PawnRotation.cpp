#include "game/Animations/PawnRotation.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnRotation);

namespace {

const glm::quat kFrontToForward = engine::EulerToQuat(glm::vec3(0.0f, -90.0f, 0.0f));

} // namespace

void PawnRotation::SetRotation(const glm::vec3& forward, float lean) {
    if (glm::dot(forward, forward) < 1e-10f) {
        return;
    }
    const glm::vec3 axis = glm::normalize(forward);
    const glm::vec3 up = glm::angleAxis(glm::radians(lean), axis) * glm::vec3(0.0f, 1.0f, 0.0f);
    transform()->SetLocalRotation(engine::LookRotation(axis, up));
}

void PawnRotation::SetRotation(const glm::quat& rotation) { transform()->SetLocalRotation(rotation); }

void PawnRotation::Start() { _mainCamera = engine::Camera::main(); }

void PawnRotation::LateUpdate() {
    if (_rotateToCamera < 0) {
        return;
    }
    engine::Camera* camera = _mainCamera.get();
    if (camera == nullptr) {
        return;
    }
    const glm::vec3 position = transform()->position();
    glm::vec3 target = camera->transform()->position();
    target.y = position.y;
    const glm::vec3 direction = target - position;
    if (glm::dot(direction, direction) < 1e-10f) {
        return;
    }
    // The figures face along their local +x, the way the aims turn them.
    transform()->SetRotation(engine::LookRotation(glm::normalize(direction)) * kFrontToForward);
}

} // namespace virel
