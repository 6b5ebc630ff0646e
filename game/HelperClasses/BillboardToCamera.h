#pragma once
// Turns its object to face the main camera late in every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace virel {

class BillboardToCamera : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void LateUpdate() override;

    bool pointAwayFromCamera() const { return _pointAwayFromCamera; }
    void SetPointAwayFromCamera(bool value) { _pointAwayFromCamera = value; }
    bool noLeaning() const { return _noLeaning; }
    void SetNoLeaning(bool value) { _noLeaning = value; }

private:
    bool _pointAwayFromCamera = false;
    // Only turns about the vertical.
    bool _noLeaning = false;
    engine::Ref<engine::Camera> _mainCamera;
};

} // namespace virel
