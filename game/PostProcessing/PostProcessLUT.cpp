#include "game/PostProcessing/PostProcessLUT.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/RenderSystem.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/PostProcessing/FullscreenLUT.h"

namespace virel {

const char* ToString(PostProcessLUT::Mode mode) {
    switch (mode) {
    case PostProcessLUT::Mode::BuiltIn:
        return "BuiltIn";
    case PostProcessLUT::Mode::InlineShader:
        return "InlineShader";
    case PostProcessLUT::Mode::Fullscreen:
        return "Fullscreen";
    case PostProcessLUT::Mode::None:
        return "None";
    }
    return "?";
}

void PostProcessLUT::GenerateLUT(const std::shared_ptr<engine::RenderTexture>& target,
                                 const std::shared_ptr<engine::Material>& neutralLUT) {
    const int layer = engine::LayerMask::NameToLayer(kLutGenerationLayer);
    engine::Camera* main = engine::Camera::main();
    const engine::PostProcessLayer* grading =
        main != nullptr ? main->gameObject()->GetComponent<engine::PostProcessLayer>() : nullptr;
    if (grading == nullptr) {
        return;
    }
    if (!target || target->name().empty()) {
        VirelLog::Error("PostProcessLUT: the look-up texture to bake into is missing or has no name");
        return;
    }
    if (layer < 0) {
        VirelLog::Error(std::string("PostProcessLUT: there is no layer named \"") + kLutGenerationLayer + "\"");
        return;
    }
    engine::RenderSystem* renderer =
        engine::Engine::HasCurrent() ? engine::Engine::Current().FindSystem<engine::RenderSystem>() : nullptr;
    if (renderer != nullptr) {
        engine::GameObject* generator = engine::GameObject::Create("LUT Generator");
        auto* camera = generator->AddComponent<engine::Camera>();
        camera->SetTargetTexture(target);
        camera->SetCullingMask(1 << layer);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(0.5f);
        camera->SetNearClipPlane(0.1f);
        camera->SetFarClipPlane(1.0f);
        camera->SetClearFlags(engine::CameraClearFlags::Nothing);
        auto* bake = generator->AddComponent<engine::PostProcessLayer>();
        bake->CopySettingsFrom(*grading);

        // A strip of 32 slices, filling a view one unit high on a target 32 times wider than high.
        engine::GameObject* quad = engine::GameObject::Create("LUT Quad");
        quad->SetLayer(layer);
        quad->transform()->SetPosition({0.0f, 0.0f, 0.5f});
        quad->transform()->SetLocalScale({32.0f, 1.0f, 1.0f});
        auto* strip = quad->AddComponent<engine::MeshRenderer>();
        strip->SetMesh("Quad");
        strip->SetSharedMaterial(neutralLUT);

        renderer->RenderCamera(*camera);
        camera->SetTargetTexture(nullptr);
        engine::Object::DestroyImmediate(quad);
        engine::Object::DestroyImmediate(generator);
    }
    engine::Shader::SetGlobalTexture(kLutTexture, target->name());
}

void PostProcessLUT::SetMode(Mode mode) {
    _currentMode = mode;
    if (engine::Camera* main = engine::Camera::main()) {
        if (auto* layer = main->gameObject()->GetComponent<engine::PostProcessLayer>()) {
            layer->SetEnabled(mode == Mode::BuiltIn);
        }
        if (auto* fullscreen = main->gameObject()->GetComponent<FullscreenLUT>()) {
            fullscreen->SetEnabled(mode == Mode::Fullscreen);
        }
    }
    engine::Shader::SetGlobalInt(kInlineEnabled, mode == Mode::InlineShader ? 1 : 0);
}

} // namespace virel
