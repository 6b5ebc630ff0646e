#include "game/HelperClasses/BillboardToCamera.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BillboardToCamera);

void BillboardToCamera::Serialize(engine::Archive& archive) {
    archive.Field("_pointAwayFromCamera", _pointAwayFromCamera);
    archive.Field("_noLeaning", _noLeaning);
}

void BillboardToCamera::Start() { _mainCamera = engine::Ref<engine::Camera>(engine::Camera::main()); }

void BillboardToCamera::LateUpdate() {
    if (!_mainCamera) {
        return;
    }
    const glm::vec3 own = transform()->position();
    glm::vec3 target = _mainCamera->transform()->position();
    if (_pointAwayFromCamera) {
        target = own + (own - target);
    }
    if (_noLeaning) {
        target.y = own.y;
    }
    transform()->LookAt(target, glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace virel
