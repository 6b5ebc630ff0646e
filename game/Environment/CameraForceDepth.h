#pragma once
// At scene start: 60 frames a second, and the main camera keeps a depth texture.
#include "engine/core/Component.h"

namespace virel {

class CameraForceDepth : public engine::Component {
public:
    static constexpr int kFrameRate = 60;
    void Start() override;
};

} // namespace virel
