// The grading overlay: development builds only, toggled on and off, drawn
// through Dear ImGui into the window without ever reaching a capture.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/render/DevOverlay.h"
#include "game/PostProcessing/PostProcessDebugger.h"
#include "game/PostProcessing/PostProcessLUT.h"
#include "tests/render/RenderFixture.h"

namespace {

using virel::PostProcessDebugger;

class GradingOverlay : public vtest::RenderTest {
protected:
    void TearDown() override {
        engine::Application::SetDebugBuild(true);
        RenderTest::TearDown();
    }
};

TEST_F(GradingOverlay, ToggledInDevelopmentBuildsItDrawsOverTheWindowButNotIntoCaptures) {
    engine::Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0}, engine::Color(0.2f, 0.3f, 0.4f, 1.0f));
    ASSERT_NE(camera, nullptr);
    const engine::Image before = Draw(1);

    engine::Application::SetDebugBuild(true);
    PostProcessDebugger::ToggleDebugger();
    engine::GameObject* object = engine::GameObject::Find(PostProcessDebugger::kObjectName);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(engine::DevOverlay::HasPanels());
    const engine::Image with = Draw(3);  // real ImGui frames
    EXPECT_EQ(with.rgba, before.rgba) << "the overlay stays out of the screen target";

    PostProcessDebugger::ToggleDebugger();
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find(PostProcessDebugger::kObjectName), nullptr);
    EXPECT_FALSE(engine::DevOverlay::HasPanels());

    engine::Application::SetDebugBuild(false);
    PostProcessDebugger::ToggleDebugger();
    EXPECT_EQ(engine::GameObject::Find(PostProcessDebugger::kObjectName), nullptr) << "not in release builds";
}

} // namespace
