/*
 * Runs the engine with no window open and checks that the renderer system stays idle while cameras
 * still do their mapping. The first test gives it a scene that would log an error if its mesh were
 * looked up, steps frames, then asks for a capture. The second maps a point against a screen size
 * set by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/FileUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "tests/support/TestSupport.h"

namespace {

class NullRenderer : public vtest::EngineTest {};

TEST_F(NullRenderer, WithoutAWindowNothingDrawsAndCapturesFailLoudly) {
    ASSERT_FALSE(engine::Window::IsOpen());
    auto* renderer = eng().CreateSystem<engine::RenderSystem>();
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    camera->AddComponent<engine::Camera>();
    engine::GameObject* box = engine::GameObject::Create("Box");
    // The unknown mesh is bait: resolving it would log an error, and the log is expected to be
    // empty after three frames.
    box->AddComponent<engine::MeshRenderer>()->SetMesh("NoSuchMesh");
    auto texture = engine::RenderTexture::Create(16, 16);
    camera->GetComponent<engine::Camera>()->SetTargetTexture(texture);

    Frames(3);
    EXPECT_EQ(renderer->drawCalls(), 0);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_TRUE(texture->ReadPixels().empty());
    // This must come before the capture below, which adds an error of its own.
    EXPECT_TRUE(_log.errors().empty()) << "the null renderer looks at nothing";

    const auto file = _folder / "shot.png";
    EXPECT_FALSE(engine::ScreenCapture::CaptureToPng(file.string()));
    EXPECT_FALSE(engine::FileUtil::Exists(file));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "no window"));
}

TEST_F(NullRenderer, HeadlessCamerasMapAgainstTheHeadlessScreenSize) {
    engine::Window::SetHeadlessSize(640, 480);
    engine::GameObject* object = engine::GameObject::Create("Camera");
    auto* camera = object->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Window::width(), 640);
    EXPECT_EQ(camera->pixelHeight(), 480);
    // A point straight ahead of the camera lands at half the width, 640 / 2 = 320.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, 320.0f, 1e-3f);
    // The size is set through a static call and so is not tied to this test's camera; it is
    // changed again here before other tests run.
    engine::Window::SetHeadlessSize(1280, 720);
}

} // namespace
