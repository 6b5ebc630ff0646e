#pragma once
// Copies one camera's field of view to another late in every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace virel {

class FOVUpdater : public engine::Component {
public:
    void SetSourceCamera(engine::Camera* camera) { _sourceCamera = engine::Ref<engine::Camera>(camera); }
    void SetTargetCamera(engine::Camera* camera) { _targetCamera = engine::Ref<engine::Camera>(camera); }

    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> _sourceCamera;
    engine::Ref<engine::Camera> _targetCamera;
};

} // namespace virel
