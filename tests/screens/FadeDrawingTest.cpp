// The shipped interface scene's screen fade, drawn for real on the offscreen video driver: the
// still picture of the old screen lies over everything the callback brings, popups included.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"
#include "tests/render/RenderFixture.h"

namespace vtest {
namespace {

class FadeDrawing : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        MakeCamera({0, 0, -10}, {0, 0, 0}, engine::Color::Black());
        engine::SceneManager::LoadScene(virel::CanvasManager::kSceneName, engine::LoadSceneMode::Additive);
        Frames(2);
        // A popup that fills the screen with red.
        engine::Templates::Register(
            "test/RedPopup",
            engine::Json::parse(R"({"name": "Red", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                {"type": "Image", "fields": {"sprite": "Interface/White", "color": [1, 0, 0, 1]}},
                {"type": "CustomPopUpCanvas"}]})"));
    }
    void TearDown() override {
        RenderTest::TearDown();
        virel::VirelInput::ResetForTests();
    }
    static engine::Color Centre(const engine::Image& image) { return image.GetPixel(image.width / 2, image.height / 2); }
};

TEST_F(FadeDrawing, APopupOpenedBehindAFadeAppearsThroughTheOldPictureNotAtOnce) {
    ASSERT_TRUE(kestrel::Service<virel::UIFadeManager>::IsValid());
    ASSERT_LT(Centre(Draw()).r, 0.05f) << "the screen starts black";
    virel::CanvasManager* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    kestrel::Service<virel::UIFadeManager>::Instance()->Fade(
        [canvases] { ASSERT_NE(canvases->ShowCustomPopup<virel::CustomPopUpCanvas>("test/RedPopup", nullptr), nullptr); },
        1.0f);
    float previous = -1.0f;
    bool sawBlend = false;
    for (int frame = 0; frame < 40; ++frame) {
        const engine::Image image = Draw();
        const float fade = engine::Shader::GetGlobalFloat(virel::UIFadeManager::kFadeProperty);
        const float red = Centre(image).r;
        if (fade > 0.2f && fade < 0.8f) {
            sawBlend = true;
            EXPECT_LT(red, 0.9f) << "at " << fade << " of the fade the old black picture still lies over the popup";
            EXPECT_GT(red, 0.1f) << "and the popup shows through it";
        }
        EXPECT_GE(red, previous - 0.02f) << "the popup only comes in";
        previous = red;
    }
    EXPECT_TRUE(sawBlend);
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
    }
    EXPECT_GT(Centre(Draw()).r, 0.95f) << "after the fade only the popup is seen";
}

} // namespace
} // namespace vtest
