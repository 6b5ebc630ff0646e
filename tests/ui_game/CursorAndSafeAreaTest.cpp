// The framework's virtual pointer, its spot drawer, the safe-area fitter, the
// double-tap button and the extra event system remover.
#include <gtest/gtest.h>

#include "engine/ui/Screen.h"
#include "kestrel/core/DeviceSafeAreaUI.h"
#include "kestrel/core/DoubleTapButton.h"
#include "kestrel/core/DrawDebugCursor.h"
#include "kestrel/core/RemoveExtraEventSystem.h"
#include "kestrel/core/TextureUtility.h"
#include "kestrel/core/UICursorSimulator.h"
#include "tests/ui/UiFixture.h"

namespace {

class VirtualPointer : public vtest::UiTest {
protected:
    void SetUp() override {
        vtest::UiTest::SetUp();
        _canvas = MakeCanvas("Canvas");
        _cursor = engine::GameObject::Create("Cursor")->AddComponent<kestrel::UICursorSimulator>();
        MakeButton("Left", _canvas->transform(), {-200, 0}, {100, 100}, &_clicks);
        MakeButton("Right", _canvas->transform(), {200, 0}, {100, 100}, &_otherClicks);
        Frames(1);
    }
    engine::ui::Canvas* _canvas = nullptr;
    kestrel::UICursorSimulator* _cursor = nullptr;
    int _clicks = 0;
    int _otherClicks = 0;
};

TEST_F(VirtualPointer, MovesByScreenFractionsAndStaysOnTheScreen) {
    EXPECT_EQ(_cursor->targetPosition(), glm::vec2(400, 300)) << "starts at the centre";
    _cursor->MoveTarget({-1, 0});
    EXPECT_FLOAT_EQ(_cursor->targetPosition().x, 400.0f - 0.025f * 600.0f) << "a step of the shorter side";
    _cursor->MoveTarget({-100, 100});
    EXPECT_EQ(_cursor->targetPosition(), glm::vec2(0, 600));
    _cursor->MoveTarget({1000, -1000});
    EXPECT_EQ(_cursor->targetPosition(), glm::vec2(800, 0));
}

TEST_F(VirtualPointer, AQuickPressOverTheSameElementClicksAndASlowOneDoesNot) {
    _cursor->MoveTarget({-200.0f / 15.0f, 0});  // onto the left button
    _cursor->SimulateDown();
    EXPECT_EQ(_cursor->cursorColor(), kestrel::UICursorSimulator::CURSOR_COLOR_DOWN);
    EXPECT_FLOAT_EQ(_cursor->cursorSize(), 0.03f);
    Frames(5);
    _cursor->SimulateUp();
    EXPECT_EQ(_clicks, 1);
    EXPECT_FLOAT_EQ(_cursor->cursorSize(), 0.04f);

    _cursor->SimulateDown();
    Frames(16);  // 0.27 s
    _cursor->SimulateUp();
    EXPECT_EQ(_clicks, 1) << "held past 0.25 s";

    _cursor->SimulateDown();
    _cursor->MoveTarget({400.0f / 15.0f, 0});
    Frames(1);
    _cursor->SimulateUp();
    EXPECT_EQ(_clicks, 1) << "released over another element";
    EXPECT_EQ(_otherClicks, 0);

    _cursor->ResetCursorToCenter();
    _cursor->SimulateDown();
    EXPECT_EQ(_cursor->heldElement(), nullptr) << "nothing under the centre";
    EXPECT_EQ(_cursor->cursorColor(), kestrel::UICursorSimulator::CURSOR_COLOR_DOWN) << "but the spot shows the press";
    _cursor->SimulateUp();
    EXPECT_EQ(_clicks + _otherClicks, 1);
}

TEST_F(VirtualPointer, TheSpotDrawerQueuesTwentySpotsAFrameAndMakesItsCircle) {
    auto* drawer = _cursor->gameObject()->GetComponent<kestrel::DrawDebugCursor>();
    ASSERT_NE(drawer, nullptr);
    for (int i = 0; i < 21; ++i) {
        drawer->Draw({100, 100}, engine::Color::White(), 0.1f);
    }
    EXPECT_EQ(drawer->queued(), 20) << "the 21st is dropped";
    EXPECT_EQ(drawer->queuedRect(0), engine::Rect(70, 470, 60, 60)) << "top edge counted from the top of the screen";
    Frames(1);
    EXPECT_EQ(drawer->queued(), 0) << "drawn just before the canvases, then emptied";

    const engine::Image circle = kestrel::TextureUtility::CreateCircleTexture(8, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(circle.GetPixel(4, 4), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(circle.GetPixel(0, 0), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(circle.GetPixel(0, 4), engine::Color(0, 0, 0, 0)) << "h^2 > (h - r)^2 + (h - c)^2 is strict";
    EXPECT_EQ(circle.GetPixel(1, 4), engine::Color(1, 0, 0, 1));
}

TEST_F(VirtualPointer, ADoubleTapButtonActsOnTwoTapsWithinHalfASecond) {
    engine::ui::Image* image = MakeImage("Double", _canvas->transform(), {0, 200}, {100, 100});
    auto* button = image->gameObject()->AddComponent<kestrel::DoubleTapButton>();
    int acted = 0;
    button->onClick().Add([&acted] { ++acted; });
    Frames(1);
    Click(Screen({0, 200}));
    EXPECT_EQ(acted, 0) << "a single tap does nothing";
    Frames(27);  // the second tap lands half a second (30 frames) after the first
    Click(Screen({0, 200}));
    EXPECT_EQ(acted, 1);
    Click(Screen({0, 200}));
    EXPECT_EQ(acted, 1) << "a third tap starts a new pair";
    Frames(33);  // the next 0.6 s (36 frames) later
    Click(Screen({0, 200}));
    EXPECT_EQ(acted, 1);
}

TEST_F(VirtualPointer, TheSafeAreaFitterFollowsOrientationAndItsConformFlags) {
    engine::ui::RectTransform* panel = MakeRect("Panel", _canvas->transform(), {0, 0}, {0, 0});
    auto* fitter = panel->gameObject()->AddComponent<kestrel::DeviceSafeAreaUI>();
    EXPECT_EQ(panel->anchorMax(), glm::vec2(1.0f));
    engine::Screen::SetSafeArea(engine::Rect(40, 20, 720, 560));
    Frames(1);
    EXPECT_NEAR(panel->anchorMin().x, 0.05f, 1e-6f);
    EXPECT_NEAR(panel->anchorMax().y, 580.0f / 600.0f, 1e-6f);
    panel->SetAnchorMin({0.2f, 0.2f});
    Frames(2);
    EXPECT_EQ(panel->anchorMin(), glm::vec2(0.2f, 0.2f)) << "an unchanged area is not applied again";

    // A portrait area on a landscape screen waits for the rotation to finish.
    engine::Screen::SetSafeArea(engine::Rect(0, 40, 600, 720));
    Frames(1);
    EXPECT_EQ(panel->anchorMin(), glm::vec2(0.2f, 0.2f));
    engine::Window::SetHeadlessSize(600, 800);
    Frames(1);
    EXPECT_NEAR(panel->anchorMin().y, 40.0f / 800.0f, 1e-6f);

    fitter->ConformY = false;
    engine::Screen::SetSafeArea(engine::Rect(10, 40, 580, 720));
    Frames(1);
    EXPECT_FLOAT_EQ(panel->anchorMin().y, 0.0f) << "not fitted vertically";
    EXPECT_FLOAT_EQ(panel->anchorMax().y, 1.0f);
    EXPECT_NEAR(panel->anchorMin().x, 10.0f / 600.0f, 1e-6f);
    engine::Screen::SetSafeArea(std::nullopt);

    // Without a rectangle the component takes its object away.
    engine::Ref<engine::GameObject> loose = engine::GameObject::Create("Loose");
    loose->AddComponent<kestrel::DeviceSafeAreaUI>();
    Frames(1);
    EXPECT_FALSE(loose);
}

TEST_F(VirtualPointer, ASecondEventSystemRemovesItsObject) {
    engine::Ref<engine::GameObject> extra = engine::GameObject::Create("SceneEvents");
    extra->AddComponent<engine::EventSystem>();
    extra->AddComponent<kestrel::RemoveExtraEventSystem>();
    engine::Ref<engine::GameObject> own = _events->gameObject();
    own->AddComponent<kestrel::RemoveExtraEventSystem>();
    Frames(2);
    EXPECT_FALSE(extra);
    EXPECT_TRUE(own) << "the current one stays";
}

} // namespace
