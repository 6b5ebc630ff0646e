#pragma once
// Places its object beside its parent, offset in the space of a rotation that
// looks from the parent at the main camera, and turns it to face the camera.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace virel {

class BillboardToCameraWithDepthOffset : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void LateUpdate() override;

    const glm::vec3& cameraSpaceOffset() const { return _cameraSpaceOffset; }
    void SetCameraSpaceOffset(const glm::vec3& value) { _cameraSpaceOffset = value; }

private:
    // The default puts it 0.25 up and 0.25 farther from the camera than the parent.
    glm::vec3 _cameraSpaceOffset{0.0f, 0.25f, -0.25f};
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::GameObject> _parenTransform;
};

} // namespace virel
