/*
 * Tests derived from this fixture place objects and a camera, call Draw to step frames and copy
 * the screen, then use At to find the pixel where the camera maps a world point. Comparing through
 * the camera's own mapping keeps hand-computed pixel positions out of most tests. The window has
 * to be open before the renderer system is created, and it is closed after the engine's own
 * teardown.
 */
#pragma once
// A headless engine with a real window on the offscreen video driver and the
// renderer system, plus helpers to build small scenes and read their pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "tests/support/TestSupport.h"

namespace vtest {

class RenderTest : public EngineTest {
protected:
    // A small 4:3 frame. An orthographic view 4 units high gets 120 / 4 = 30 pixels per unit.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        EngineTest::SetUp();
        std::string reason;
        if (!engine::Window::Open("Virel test", kWidth, kHeight, &reason)) {
            // Skipping here returns from SetUp, so the test body does not run and _renderer stays
            // null, but TearDown is still called.
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here, so nothing can be drawn: " << reason;
        }
        _renderer = eng().CreateSystem<engine::RenderSystem>();
    }
    void TearDown() override {
        // The base teardown runs while the window is open, so whatever it releases can still reach
        // the graphics context.
        EngineTest::TearDown();
        engine::Window::Close();
    }

    static std::shared_ptr<engine::Material> Unlit(const engine::Color& color, const std::string& shader = "Unlit") {
        // A new material per call, so a test can change one object's material without touching
        // another's.
        auto material = std::make_shared<engine::Material>("Test");
        material->SetShader(shader);
        material->SetColor(color);
        return material;
    }

    static engine::GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& scale,
                                   std::shared_ptr<engine::Material> material, const std::string& mesh = "Cube") {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(position);
        object->transform()->SetLocalScale(scale);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetMesh(mesh);
        // With a null material the renderer keeps whatever it started with.
        if (material) {
            renderer->SetSharedMaterial(std::move(material));
        }
        return object;
    }

    static engine::Camera* MakeCamera(const glm::vec3& position, const glm::vec3& target, const engine::Color& background) {
        engine::GameObject* object = engine::GameObject::Create("Camera");
        object->SetTag("MainCamera");
        object->transform()->SetPosition(position);
        // The position has to be set first, because the direction to the target is worked out from
        // it.
        object->transform()->LookAt(target);
        auto* camera = object->AddComponent<engine::Camera>();
        camera->SetBackgroundColor(background);
        return camera;
    }

    engine::Image Draw(int frames = 1) {
        Frames(frames);
        return engine::ScreenCapture::CaptureToImage();
    }

    // The pixel under a screen point (bottom-left origin, as cameras give them).
    static engine::Color At(const engine::Image& image, const glm::vec3& screen) {
        const int x = static_cast<int>(std::floor(screen.x));
        // Images count rows from the top, so y is flipped: in a 120-pixel image, screen y 60.0
        // becomes row 119 - 60 = 59. A point exactly on the top edge, y 120, would give row -1, so
        // sample inside the view.
        const int y = image.height - 1 - static_cast<int>(std::floor(screen.y));
        return image.GetPixel(x, y);
    }
    static engine::Color At(const engine::Image& image, engine::Camera* camera, const glm::vec3& world) {
        // The mapping uses the camera's present screen size, so the image must have been drawn at
        // that same size.
        return At(image, camera->WorldToScreenPoint(world));
    }

    engine::RenderSystem* _renderer = nullptr;
};

inline bool Near(const engine::Color& a, const engine::Color& b, float tolerance = 2.5f / 255.0f) {
    // Alpha counts as well as the three colours. The default tolerance is two and a half 8-bit
    // steps, about 0.0098: 0.5 stored as 128 / 255 reads back 0.002 off and passes.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// Colours equal to within `tolerance` per channel (8-bit rounding needs about 1/255).
inline ::testing::AssertionResult SameColor(const engine::Color& actual, const engine::Color& expected,
                                            float tolerance = 2.5f / 255.0f) {
    if (Near(actual, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << ") is not (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}

} // namespace vtest
