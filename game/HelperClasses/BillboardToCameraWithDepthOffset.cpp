#include "game/HelperClasses/BillboardToCameraWithDepthOffset.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderFields.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BillboardToCameraWithDepthOffset);

void BillboardToCameraWithDepthOffset::Serialize(engine::Archive& archive) {
    engine::VectorField(archive, "_cameraSpaceOffset", _cameraSpaceOffset);
}

void BillboardToCameraWithDepthOffset::Start() {
    _mainCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    engine::Transform* parent = transform()->parent();
    _parenTransform = engine::Ref<engine::GameObject>(parent != nullptr ? parent->gameObject() : nullptr);
}

void BillboardToCameraWithDepthOffset::LateUpdate() {
    if (!_mainCamera || !_parenTransform) {
        return;
    }
    const glm::vec3 cameraPosition = _mainCamera->transform()->position();
    const glm::vec3 parentPosition = _parenTransform->transform()->position();
    glm::vec3 d = cameraPosition - parentPosition;
    const float length = glm::length(d);
    d = length > 1e-5f ? d / length : glm::vec3(0.0f);
    const glm::quat r = length > 1e-5f ? engine::LookRotation(d) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    transform()->SetPosition(parentPosition + r * _cameraSpaceOffset);
    transform()->LookAt(cameraPosition, glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace virel
