#include "game/Environment/CameraForceDepth.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/io/Application.h"
#include "engine/render/Camera.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CameraForceDepth);

void CameraForceDepth::Start() {
    engine::Application::SetTargetFrameRate(kFrameRate);
    if (engine::Camera* main = engine::Camera::main()) {
        main->SetDepthTextureMode(true);
    }
}

} // namespace virel
