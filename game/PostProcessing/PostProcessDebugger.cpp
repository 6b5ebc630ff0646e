#include "game/PostProcessing/PostProcessDebugger.h"

#include <imgui.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/Window.h"
#include "game/PostProcessing/PostProcessLUT.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PostProcessDebugger);

namespace {

constexpr float kButtonWidth = 200.0f;
constexpr float kButtonHeight = 40.0f;
constexpr float kLeft = 10.0f;
constexpr float kRowStep = 50.0f;

// A bare button at a screen position; disabled ones show but do not click.
bool ButtonAt(const char* label, float x, float y, bool disabled) {
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    if (disabled) {
        ImGui::BeginDisabled();
    }
    const bool clicked = ImGui::Button(label, ImVec2(kButtonWidth, kButtonHeight));
    if (disabled) {
        ImGui::EndDisabled();
    }
    return clicked && !disabled;
}

} // namespace

void PostProcessDebugger::ToggleDebugger() {
    if (!engine::Application::isDebugBuild()) {
        return;
    }
    if (engine::GameObject* existing = engine::GameObject::Find(kObjectName)) {
        engine::Object::Destroy(existing);
        return;
    }
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    object->AddComponent<PostProcessDebugger>();
    engine::SceneManager::DontDestroyOnLoad(object);
}

void PostProcessDebugger::OnEnable() {
    if (engine::Application::isDebugBuild()) {
        engine::DevOverlay::Add(this, [this] { Draw(); });
    }
}

void PostProcessDebugger::OnDisable() { engine::DevOverlay::Remove(this); }

void PostProcessDebugger::Draw() {
    const float height = static_cast<float>(engine::Window::height());
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(kLeft + kButtonWidth + 10.0f, height));
    ImGui::SetNextWindowBgAlpha(0.0f);
    ImGui::Begin("##PostProcessDebugger", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    using Mode = PostProcessLUT::Mode;
    const struct {
        const char* label;
        Mode mode;
    } buttons[] = {{"Built-in LUT", Mode::BuiltIn}, {"Fullscreen LUT", Mode::Fullscreen}, {"Inline shader LUT", Mode::InlineShader}};
    float y = height - kRowStep;
    for (const auto& button : buttons) {
        if (ButtonAt(button.label, kLeft, y, PostProcessLUT::CurrentMode() == button.mode)) {
            PostProcessLUT::SetMode(button.mode);
        }
        y -= kRowStep;
    }
    // Ten pixels above the last mode button's row.
    const float hdrY = y + kRowStep - 10.0f - kButtonHeight;
    if (engine::Camera* main = engine::Camera::main()) {
        if (ButtonAt(main->allowHDR() ? "Disable HDR" : "Enable HDR", kLeft, hdrY, false)) {
            main->SetAllowHDR(!main->allowHDR());
        }
    }
    ImGui::End();
}

} // namespace virel
