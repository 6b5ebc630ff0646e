// The interface drawn for real on the offscreen video driver: pixels where the
// widgets must be, batches rebuilt only on change, one draw per texture run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SpriteSheet.h"
#include "tests/render/RenderFixture.h"

namespace {

using engine::Color;
using vtest::SameColor;

const Color kPanelFill{1.0f, 241.0f / 255.0f, 232.0f / 255.0f, 1.0f};
const Color kOutline{29.0f / 255.0f, 43.0f / 255.0f, 83.0f / 255.0f, 1.0f};
const Color kRed{0.9f, 0.1f, 0.1f, 1.0f};
const Color kGreen{0.1f, 0.8f, 0.2f, 1.0f};

class InterfaceCapture : public vtest::UiTest {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override {
        vtest::UiTest::SetUp();
        std::string reason;
        if (!engine::Window::Open("Virel test", kWidth, kHeight, &reason)) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here, so nothing can be drawn: " << reason;
        }
        _renderer = eng().CreateSystem<engine::RenderSystem>();
    }
    void TearDown() override {
        vtest::UiTest::TearDown();
        engine::Window::Close();
    }
    // The pixel at a screen point (origin bottom left).
    static Color At(const engine::Image& image, int x, int y) { return image.GetPixel(x, image.height - 1 - y); }
    engine::Image Draw() {
        Frames(1);
        return engine::ScreenCapture::CaptureToImage();
    }
    glm::vec2 Centre(glm::vec2 offset) const { return glm::vec2(kWidth * 0.5f, kHeight * 0.5f) + offset; }

    engine::RenderSystem* _renderer = nullptr;
};

TEST_F(InterfaceCapture, ASmallScreenDrawsItsWidgetsWhereTheyStand) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    engine::ui::Image* panel = MakeImage("Panel", canvas->transform(), {0, 0}, {180, 130});
    panel->SetSprite("Interface/Panel");
    panel->SetType(engine::ui::Image::Type::Sliced);
    MakeImage("RedBox", panel->transform(), {-50, 30}, {40, 30}, kRed);
    engine::ui::Image* gauge = MakeImage("Gauge", panel->transform(), {30, -30}, {80, 20}, kGreen);
    gauge->SetType(engine::ui::Image::Type::Filled);
    gauge->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    gauge->SetFillAmount(0.25f);
    // A mask that shows only the left half of a red box.
    engine::ui::RectTransform* window = MakeRect("Window", panel->transform(), {40, 30}, {20, 40});
    window->gameObject()->AddComponent<engine::ui::RectMask>();
    MakeImage("Clipped", window->transform(), {10, 0}, {40, 20}, kRed);

    const engine::Image image = Draw();
    ASSERT_FALSE(image.empty());
    // Canvas centre is (100, 75); the panel spans 10..190 x 10..140 with a 4 px outline.
    EXPECT_TRUE(SameColor(At(image, 100, 75), kPanelFill)) << "the panel's sliced centre";
    EXPECT_TRUE(SameColor(At(image, 100, 11), kOutline)) << "its outline keeps its width when stretched";
    EXPECT_TRUE(SameColor(At(image, 5, 75), Color::Black())) << "outside the panel";
    EXPECT_TRUE(SameColor(At(image, 50, 105), kRed)) << "the red box";
    EXPECT_TRUE(SameColor(At(image, 95, 45), kGreen)) << "the filled quarter of the gauge";
    EXPECT_TRUE(SameColor(At(image, 120, 45), kPanelFill)) << "past the fill";
    EXPECT_TRUE(SameColor(At(image, 135, 105), kRed)) << "inside the mask";
    EXPECT_TRUE(SameColor(At(image, 155, 105), kPanelFill)) << "the masked-off part";
}

TEST_F(InterfaceCapture, AButtonDrawnOnScreenIsClickedThroughTheSimulatedPointer) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    engine::ui::Button* button = MakeButton("Play", canvas->transform(), {0, 0}, {120, 60}, &clicks);
    button->image()->SetSprite("Interface/ButtonWhite");
    button->image()->SetType(engine::ui::Image::Type::Sliced);
    engine::ui::ColorBlock colors = button->colors();
    colors.pressedColor = kRed;
    colors.fadeDuration = 0.0f;
    button->SetColors(colors);

    engine::Image image = Draw();
    EXPECT_TRUE(SameColor(At(image, 100, 75), Color::White())) << "the button at rest";
    MoveMouse(Centre({0, 0}));
    PressMouse();
    image = engine::ScreenCapture::CaptureToImage();
    EXPECT_TRUE(SameColor(At(image, 100, 75), kRed)) << "pressed, it shows the pressed tint";
    ReleaseMouse();
    EXPECT_EQ(clicks, 1);
}

TEST_F(InterfaceCapture, AnUnchangedScreenIsNotRebuiltAndDrawsOncePerTexture) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 6; ++i) {
        engine::ui::Image* image = MakeImage("Item" + std::to_string(i), canvas->transform(), {-75 + i * 30, 0}, {20, 20});
        image->SetSprite(i < 3 ? "Interface/Button" : "Interface/Panel");
    }
    auto* raw = engine::GameObject::Create("Raw");
    raw->transform()->SetParent(canvas->transform(), false);
    raw->AddComponent<engine::ui::RawImage>();
    Frames(2);
    const int builds = canvas->rebuildCount();
    const int uploads = engine::Window::device()->canvases().uploadCount();
    Frames(3);
    EXPECT_EQ(canvas->rebuildCount(), builds) << "nothing changed, nothing rebuilt";
    EXPECT_EQ(engine::Window::device()->canvases().uploadCount(), uploads) << "nor uploaded";
    // One sheet for all six sprites, then the untextured raw image.
    EXPECT_EQ(canvas->batch().runs.size(), 2u);
    EXPECT_EQ(_renderer->drawCalls(), 2);

    canvas->transform()->Find("Item2")->gameObject()->GetComponent<engine::ui::Image>()->SetColor(kRed);
    Frames(1);
    EXPECT_EQ(canvas->rebuildCount(), builds + 1);
    canvas->transform()->Find("Item4")->SetLocalScale({2, 2, 1});
    Frames(1);
    EXPECT_EQ(canvas->rebuildCount(), builds + 2) << "a scaled element rebuilds too";
}

TEST_F(InterfaceCapture, EyelidsCloseFromTheTopAndBottomAndMeetInTheMiddle) {
    // A red scene under a full-screen dark cover drawn through the eyelid shader.
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Scene", canvas->transform(), {0, 0}, {kWidth, kHeight}, kRed);
    const Color lid{0.05f, 0.05f, 0.1f, 1.0f};
    engine::ui::Image* cover = MakeImage("Cover", canvas->transform(), {0, 0}, {kWidth, kHeight}, lid);
    auto material = std::make_shared<engine::Material>("Lids");
    material->SetShader("Virel/UI Eyelids");
    material->SetFloat("_scale", 1.0f);
    cover->SetMaterial(material);

    struct Point {
        const char* where;
        int x;
        int y;
    };
    const Point centre{"centre", kWidth / 2, kHeight / 2};
    const Point top{"top edge", kWidth / 2, kHeight - 2};
    const Point bottom{"bottom edge", kWidth / 2, 1};
    const Point corner{"top left corner", 2, kHeight - 3};
    const Point side{"middle of the left edge", 2, kHeight / 2};
    const Point upperSide{"upper left edge", 2, kHeight * 4 / 5};
    const Point upperMiddle{"upper middle", kWidth / 2, kHeight * 4 / 5};
    struct Case {
        float openness;
        std::vector<Point> covered;
        std::vector<Point> open;
    };
    const Case cases[] = {
        {1.0f, {}, {centre, top, bottom, corner, side}},
        {0.0f, {centre, top, bottom, corner, side}, {}},
        // Half shut: an almond opening, lids at the top and bottom and deepest at the sides.
        {0.5f, {top, bottom, corner, upperSide}, {centre, side, upperMiddle}},
        // Nearly shut: a slit across the middle.
        {0.15f, {top, bottom, corner, upperSide, upperMiddle}, {centre, side}},
    };
    for (const Case& c : cases) {
        material->SetFloat("_openness", c.openness);
        const engine::Image image = Draw();
        ASSERT_FALSE(image.empty());
        for (const Point& p : c.covered) {
            EXPECT_TRUE(SameColor(At(image, p.x, p.y), lid)) << "openness " << c.openness << ": the " << p.where << " is a lid";
        }
        for (const Point& p : c.open) {
            EXPECT_TRUE(SameColor(At(image, p.x, p.y), kRed)) << "openness " << c.openness << ": the " << p.where << " shows the scene";
        }
    }

    // A wider opening keeps its height out to the sides.
    material->SetFloat("_openness", 0.5f);
    material->SetFloat("_scale", 3.0f);
    EXPECT_TRUE(SameColor(At(Draw(), upperSide.x, upperSide.y), kRed));

    // Without the shader the same cover hides the whole scene whatever the openness.
    material->SetShader("");
    material->SetFloat("_openness", 1.0f);
    EXPECT_TRUE(SameColor(At(Draw(), centre.x, centre.y), lid));
}

} // namespace
