// Multisampling of the screen's picture, read back through the same captures
// the game's screenshots use.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "RenderFixture.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlDevice.h"

namespace {

using engine::Color;

const Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class AntiAliasing : public vtest::RenderTest {
protected:
    void SetUp() override {
        vtest::RenderTest::SetUp();
        engine::QualitySettings::ResetForTests();
    }
    void TearDown() override {
        engine::QualitySettings::ResetForTests();
        vtest::RenderTest::TearDown();
    }

    // A white square turned by a small angle on black: every edge crosses pixels slantwise.
    void SlantedSquare() {
        engine::Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0}, kBlack);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(2.0f);
        engine::GameObject* square = Box("Square", {0, 0, 0}, {2, 2, 0.1f}, Unlit(kWhite));
        square->transform()->SetRotation(glm::angleAxis(glm::radians(17.0f), glm::vec3(0, 0, 1)));
    }

    // Pixels neither black nor white: the blend along the edges.
    static int PartlyCovered(const engine::Image& image) {
        int count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Color c = image.GetPixel(x, y);
                if (c.r > 0.05f && c.r < 0.95f) {
                    ++count;
                }
            }
        }
        return count;
    }
};

TEST_F(AntiAliasing, EdgesBlendByDefaultAndTheSettingTurnsItOff) {
    SlantedSquare();
    EXPECT_GE(engine::QualitySettings::antiAliasing(), 2) << "the engine starts smoothed";
    const engine::Image smoothed = Draw();
    // The square's edges run about 2 x 4 x 30 pixels; most of those are partly covered.
    EXPECT_GT(PartlyCovered(smoothed), 100);
    // The inside keeps its colour.
    EXPECT_TRUE(vtest::SameColor(smoothed.GetPixel(kWidth / 2, kHeight / 2), kWhite));

    engine::QualitySettings::SetAntiAliasing(0);
    const engine::Image hard = Draw();
    EXPECT_EQ(PartlyCovered(hard), 0) << "without samples an edge pixel is all in or all out";

    engine::QualitySettings::SetAntiAliasing(8);
    EXPECT_GT(PartlyCovered(Draw()), 100) << "the setting applies again from the next frame";
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(AntiAliasing, CountsTheDriverCannotGiveFallBackWithoutFailing) {
    SlantedSquare();
    for (int samples : {1, 3, 1000, -4}) {
        SCOPED_TRACE(samples);
        engine::QualitySettings::SetAntiAliasing(samples);
        const engine::Image image = Draw();
        ASSERT_FALSE(image.empty());
        EXPECT_TRUE(vtest::SameColor(image.GetPixel(kWidth / 2, kHeight / 2), kWhite));
        EXPECT_TRUE(vtest::SameColor(image.GetPixel(1, 1), kBlack));
        if (samples <= 1) {
            EXPECT_EQ(PartlyCovered(image), 0);
        } else {
            EXPECT_GT(PartlyCovered(image), 100) << "lowered to what the driver offers";
        }
    }
    EXPECT_TRUE(_log.errors().empty());
}

TEST_F(AntiAliasing, ScreenCopiesIntoRenderTexturesAreTheSmoothedPicture) {
    SlantedSquare();
    Draw();
    auto texture = engine::RenderTexture::Create(8, 8, 0);
    ASSERT_TRUE(engine::ScreenCapture::CaptureInto(*texture));
    engine::GlDevice* device = engine::Window::device();
    const engine::Image copy = device->ReadTarget(texture->id());
    ASSERT_EQ(copy.width, kWidth);
    EXPECT_GT(PartlyCovered(copy), 100);
}

} // namespace
