// The game's small interface components: canvas scaling and safe area, the
// hold-to-skip gauge, auto-scrolling credits and the visual widgets.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteSheet.h"
#include "game/UI/Utils/AutoScrollText.h"
#include "game/UI/Utils/BlockRaycast.h"
#include "game/UI/Utils/ConsumeUIDrag.h"
#include "game/UI/Utils/GradientEffect.h"
#include "game/UI/Utils/SafeAreaScaler.h"
#include "game/UI/Utils/UIBlinkingEye.h"
#include "game/UI/Utils/UIHoldToSkip.h"
#include "game/UI/Utils/VirelCanvasScaler.h"
#include "game/UI/Utils/VirelElementScaler.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::ui::RectTransform;

class InterfaceUtils : public vtest::UiTest {
protected:
    void SetUp() override {
        vtest::UiTest::SetUp();
        _canvas = MakeCanvas("Canvas");
    }
    void TearDown() override {
        engine::Screen::SetSafeArea(std::nullopt);
        engine::Time::SetTimeScale(1.0f);
        vtest::UiTest::TearDown();
    }
    engine::ui::Canvas* _canvas = nullptr;
};

TEST_F(InterfaceUtils, TheCanvasScalerLetterboxesAndScalesOnTheFormulaTable) {
    struct Case {
        int width, height;
        float scale, px, py;
    };
    const Case cases[] = {
        {2400, 1080, 2400.0f / 2000.0f * 2.0f / (2400.0f / 1080.0f), (1.0f - 2.0f / (2400.0f / 1080.0f)) * 0.5f, 0.0f},
        {1024, 1024, 0.512f, 0.0f, (1.0f - 1.0f / 1.3f) * 0.5f},
        {1920, 1080, 0.96f, 0.0f, 0.0f},
    };
    RectTransform* content = MakeRect("Content", _canvas->transform(), {5, 5}, {10, 10});
    RectTransform* left = MakeRect("Left", _canvas->transform(), {0, 0}, {10, 10});
    RectTransform* above = MakeRect("Above", _canvas->transform(), {0, 0}, {10, 10});
    auto* scaler = _canvas->gameObject()->AddComponent<virel::VirelCanvasScaler>();
    scaler->SetRects(content, left, nullptr, above, nullptr);
    for (const Case& c : cases) {
        engine::Window::SetHeadlessSize(c.width, c.height);
        Frames(1);
        EXPECT_NEAR(_canvas->scaleFactor(), c.scale, 1e-4f) << c.width << " x " << c.height;
        EXPECT_NEAR(content->anchorMin().x, c.px, 1e-4f);
        EXPECT_NEAR(content->anchorMin().y, c.py, 1e-4f);
        EXPECT_NEAR(content->anchorMax().x, 1.0f - c.px, 1e-4f);
        EXPECT_EQ(content->sizeDelta(), glm::vec2(0.0f)) << "size offsets cleared";
        EXPECT_NEAR(left->anchorMax().x, c.px, 1e-4f);
        EXPECT_NEAR(above->anchorMin().y, 1.0f - c.py, 1e-4f);
    }
    EXPECT_NEAR(cases[0].scale, 1.08f, 0.005f);
    EXPECT_NEAR(cases[0].px, 0.05f, 0.001f);
    EXPECT_NEAR(cases[1].py, 0.115f, 0.001f);

    // Matching the height follows the content's height when the screen is too tall.
    scaler->SetMatchHeight(true);
    engine::Window::SetHeadlessSize(1024, 1024);
    Frames(1);
    EXPECT_NEAR(_canvas->scaleFactor(), 1024.0f / 2000.0f * 1.0f / 1.3f, 1e-4f);

    // In this edition the setting reads Large, so the factor is 1 and an inverted element keeps its scale.
    EXPECT_FLOAT_EQ(virel::VirelCanvasScaler::GetUIScale(), 1.0f);
    auto* element = MakeRect("Badge", _canvas->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<virel::VirelElementScaler>();
    element->SetBaseScale(1.5f);
    element->SetInvert(true);
    element->UpdateScale();
    EXPECT_EQ(element->transform()->localScale(), glm::vec3(1.5f, 1.5f, 1.0f));
}

TEST_F(InterfaceUtils, TheSafeAreaScalerAnchorsToTheSafeAreaOnlyWhenItChanges) {
    RectTransform* panel = MakeRect("Panel", _canvas->transform(), {0, 0}, {0, 0});
    auto* scaler = panel->gameObject()->AddComponent<virel::SafeAreaScaler>();
    EXPECT_EQ(panel->anchorMin(), glm::vec2(0.0f));
    EXPECT_EQ(panel->anchorMax(), glm::vec2(1.0f)) << "the whole screen when nothing is cut out";

    engine::Screen::SetSafeArea(engine::Rect(40, 0, 720, 580));
    Frames(1);
    EXPECT_NEAR(panel->anchorMin().x, 40.0f / 800.0f, 1e-6f);
    EXPECT_NEAR(panel->anchorMax().x, 760.0f / 800.0f, 1e-6f);
    EXPECT_NEAR(panel->anchorMax().y, 580.0f / 600.0f, 1e-6f);

    // Anchors set by other code stay while the safe area stays.
    panel->SetAnchorMin({0.3f, 0.3f});
    Frames(3);
    EXPECT_EQ(panel->anchorMin(), glm::vec2(0.3f, 0.3f));
    engine::Screen::SetSafeArea(engine::Rect(0, 30, 800, 570));
    Frames(1);
    EXPECT_EQ(panel->anchorMin(), glm::vec2(0.0f, 30.0f / 600.0f)) << "a rotation that moves the notch re-anchors";
    EXPECT_EQ(scaler->lastSafeArea(), engine::Rect(0, 30, 800, 570));
}

TEST_F(InterfaceUtils, AHoldGaugeFillsWhileThePlayerHoldsEvenWhenPaused) {
    engine::ui::Image* ring = MakeImage("Ring", _canvas->transform(), {0, 0}, {60, 60});
    ring->SetType(engine::ui::Image::Type::Filled);
    auto* gauge = ring->gameObject()->AddComponent<virel::UIHoldToSkip>();
    gauge->SetProgressImage(ring);
    engine::Time::SetTimeScale(0.0f);
    MoveMouse(Screen({0, 0}));
    _sim->Press(_mouse->leftButton());
    Frames(60);
    EXPECT_FALSE(gauge->IsFullyHeld());
    EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.01f);
    Frames(61);
    EXPECT_TRUE(gauge->IsFullyHeld()) << "two seconds of real time while the game is paused";
    EXPECT_FLOAT_EQ(ring->fillAmount(), 1.0f);
    _sim->Release(_mouse->leftButton());
    Frames(1);
    EXPECT_FALSE(gauge->IsFullyHeld());
    EXPECT_FLOAT_EQ(ring->fillAmount(), 0.0f) << "a release empties it at once";
}

class Credits : public InterfaceUtils {
protected:
    void SetUp() override {
        InterfaceUtils::SetUp();
        RectTransform* view = MakeImage("Credits", _canvas->transform(), {0, 0}, {300, 200})->rectTransform();
        _scroll = view->gameObject()->AddComponent<engine::ui::ScrollRect>();
        RectTransform* content = MakeRect("Content", view->transform(), {0, 0}, {0, 2000});
        content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2000});
        _scroll->SetContent(content);
        _scroll->SetHorizontal(false);
        _scroll->SetInertia(false);
        _auto = view->gameObject()->AddComponent<virel::AutoScrollText>();
        _auto->OnAutoScrollReachedEnd.Add([this] { ++_ended; });
        Frames(1);
    }
    void TearDown() override {
        engine::Application::SetTargetFrameRate(60);
        InterfaceUtils::TearDown();
    }
    engine::ui::ScrollRect* _scroll = nullptr;
    virel::AutoScrollText* _auto = nullptr;
    int _ended = 0;
};

TEST_F(Credits, ScrollOneStepPerFrameAtTheTargetFrameRateAndReachTheEnd) {
    engine::Application::SetTargetFrameRate(60);
    _auto->SetDurations(0.0f, 1.0f, 3.0f);
    _auto->StartAutoScroll();
    EXPECT_FLOAT_EQ(_auto->autoScrollSpeed(), 1.0f / 60.0f);
    Frames(30);
    EXPECT_NEAR(_scroll->verticalNormalizedPosition(), 0.5f, 1.0f / 60.0f + 1e-3f);
    Frames(40);
    EXPECT_NEAR(_scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_EQ(_ended, 1);
    _auto->SetDurations(2.0f, 50.0f, 3.0f);
    _auto->StartAutoScroll();
    EXPECT_FLOAT_EQ(_auto->autoScrollSpeed(), 1.0f / 3000.0f) << "50 seconds at 60 frames a second";
}

TEST_F(Credits, NoTargetFrameRateUsesTheFallbackInsteadOfAnInfiniteSpeed) {
    for (int rate : {0, -1}) {
        engine::Application::SetTargetFrameRate(rate);
        _auto->SetDurations(0.0f, 50.0f, 3.0f);
        _auto->StartAutoScroll();
        EXPECT_FLOAT_EQ(_auto->autoScrollSpeed(), 1.0f / (50.0f * virel::AutoScrollText::kFallbackFrameRate)) << rate;
        Frames(2);
        EXPECT_GT(_scroll->verticalNormalizedPosition(), 0.99f) << "still near the top, not at the end";
        EXPECT_EQ(_ended, 0);
    }
}

TEST_F(Credits, ADragPausesTheScrollUntilAfterTheDelayAndDraggingToTheEndEndsIt) {
    engine::Application::SetTargetFrameRate(60);
    _auto->SetDurations(0.0f, 10.0f, 1.0f);
    _auto->StartAutoScroll();
    Frames(10);
    MoveMouse(Screen({0, 0}));
    PressMouse();
    MoveMouse(Screen({0, 20}));
    const float held = _scroll->verticalNormalizedPosition();
    Frames(20);
    EXPECT_FLOAT_EQ(_scroll->verticalNormalizedPosition(), held) << "held still under the finger";
    ReleaseMouse();
    const float released = _scroll->verticalNormalizedPosition();
    Frames(50);
    EXPECT_FLOAT_EQ(_scroll->verticalNormalizedPosition(), released) << "waits a second after the drag";
    Frames(20);
    EXPECT_LT(_scroll->verticalNormalizedPosition(), released);
    Drag(Screen({0, -50}), Screen({0, 2500}), 5);
    EXPECT_GE(_ended, 1) << "dragged to the very end";
}

TEST_F(InterfaceUtils, GradientsColourVerticesAlongTheirDirection) {
    engine::ui::Image* image = MakeImage("Bar", _canvas->transform(), {0, 0}, {100, 50});
    auto* gradient = image->gameObject()->AddComponent<virel::GradientEffect>();
    const engine::Color red(1, 0, 0, 1);
    const engine::Color blue(0, 0, 1, 1);
    struct Case {
        float angle, scale;
        // Colours of the lower-left, upper-left, upper-right, lower-right corners.
        glm::vec4 expected[4];
    };
    const glm::vec4 r = red.ToVector();
    const glm::vec4 b = blue.ToVector();
    const glm::vec4 half = glm::round((r + (b - r) * 0.5f) * 255.0f) / 255.0f;
    const Case cases[] = {
        {0.0f, 1.0f, {r, b, b, r}},        // bottom start, top end
        {90.0f, 1.0f, {b, b, r, r}},       // direction (-1, 0): right start, left end
        {0.0f, 2.0f, {r, b, b, r}},        // the upper half is all end
        {0.0f, 0.5f, {r, half, half, r}},  // halfway at the top
    };
    for (const Case& c : cases) {
        gradient->Set(red, blue, c.angle, c.scale);
        const auto& vertices = image->mesh().vertices();
        ASSERT_EQ(vertices.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(glm::length(vertices[i].color - c.expected[i]), 0.0f, 1e-5f) << "angle " << c.angle << " scale "
                                                                                      << c.scale << " corner " << i;
        }
    }
    // All vertices at one distance (a zero-height bar): start throughout.
    image->rectTransform()->SetSizeDelta({100, 0});
    gradient->Set(red, blue, 0.0f, 1.0f);
    for (const auto& vertex : image->mesh().vertices()) {
        EXPECT_EQ(vertex.color, r);
    }
}

TEST_F(InterfaceUtils, TheBlinkingEyePlaysForwardAndBackOnUnscaledTime) {
    engine::ui::Image* image = MakeImage("Eye", _canvas->transform(), {0, 0}, {50, 50});
    auto* eye = image->gameObject()->AddComponent<virel::UIBlinkingEye>();
    eye->SetFrames({engine::ui::SpriteSheet::Find("Interface/Circle"), engine::ui::SpriteSheet::Find("Interface/Ring"),
                    engine::ui::SpriteSheet::Find("Interface/Knob")});
    eye->SetTimes(0.05f, 1.0f);
    eye->SetEnabled(false);
    eye->SetEnabled(true);
    engine::Time::SetTimeScale(0.0f);
    std::vector<int> shown;
    for (int frame = 0; frame < 200; ++frame) {
        Frames(1, 0.01f);
        if (shown.empty() || shown.back() != eye->index()) {
            shown.push_back(eye->index());
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 1, 0})) << "one blink in two seconds, while paused";
    EXPECT_EQ(image->sprite()->name, "Interface/Circle");
}

TEST_F(InterfaceUtils, ABlockerCatchesThePointerWithoutDrawingAndADragSwallowerKeepsScrollViewsStill) {
    auto* scroll = MakeImage("List", _canvas->transform(), {0, 0}, {300, 300})->gameObject()->AddComponent<engine::ui::ScrollRect>();
    RectTransform* content = MakeRect("Content", scroll->transform(), {0, 0}, {300, 1000});
    scroll->SetContent(content);
    RectTransform* blockerRect = MakeRect("Blocker", content->transform(), {0, 0}, {100, 100});
    auto* blocker = blockerRect->gameObject()->AddComponent<virel::BlockRaycast>();
    blocker->SetRaycastTarget(false);
    blockerRect->gameObject()->AddComponent<virel::ConsumeUIDrag>();
    Frames(1);
    EXPECT_TRUE(blocker->raycastTarget());
    EXPECT_TRUE(blocker->mesh().vertices().empty()) << "it draws nothing";
    EXPECT_TRUE(_events->IsScreenPointOverInterface(Screen({0, 0})));
    const glm::vec2 before = content->anchoredPosition();
    Drag(Screen({0, 0}), Screen({0, 100}));
    EXPECT_EQ(content->anchoredPosition(), before) << "the drag started on the swallower";
    Drag(Screen({0, -120}), Screen({0, -20}));
    EXPECT_NE(content->anchoredPosition(), before) << "beside it the list scrolls";
}

} // namespace
