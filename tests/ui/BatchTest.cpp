// How a canvas batch groups its elements: by texture where nothing in between
// overlaps, in drawing order where something does.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using engine::ui::UiTexture;

class Batching : public vtest::UiTest {};

TEST_F(Batching, SeparateElementsShareARunPerTextureAndOverlapsKeepTheirOrder) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    // Sheet, plain, sheet, plain side by side: two runs.
    for (int i = 0; i < 4; ++i) {
        engine::ui::Image* image = MakeImage("Apart" + std::to_string(i), canvas->transform(), {-300.0f + 60.0f * i, 200}, {50, 50});
        if (i % 2 == 0) {
            image->SetSprite("Interface/Panel");
        }
    }
    Frames(1);
    ASSERT_EQ(canvas->batch().runs.size(), 2u);
    EXPECT_EQ(canvas->batch().runs[0].texture.kind, UiTexture::Kind::Named);
    EXPECT_EQ(canvas->batch().runs[0].indexCount, 12u);
    EXPECT_EQ(canvas->batch().runs[1].texture.kind, UiTexture::Kind::White);

    // The same stacked on one spot: each must draw over the one before, four runs.
    for (int i = 0; i < 4; ++i) {
        engine::ui::Image* image = MakeImage("Stacked" + std::to_string(i), canvas->transform(), {0, -100.0f + 5.0f * i}, {50, 50});
        if (i % 2 == 0) {
            image->SetSprite("Interface/Panel");
        }
    }
    Frames(1);
    const auto& runs = canvas->batch().runs;
    ASSERT_EQ(runs.size(), 4u) << "the stacked sheet and plain elements alternate; the separate ones join the first two runs";
    EXPECT_EQ(runs[0].indexCount, 18u) << "two separate sprites and the bottom of the stack";
    EXPECT_EQ(runs[1].indexCount, 18u);
    EXPECT_EQ(runs[2].texture.kind, UiTexture::Kind::Named);
    EXPECT_EQ(runs[3].texture.kind, UiTexture::Kind::White);
}

} // namespace
