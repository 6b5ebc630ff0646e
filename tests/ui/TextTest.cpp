// The Text graphic: glyph runs in the canvas batch, inline sprites, preferred
// sizes for layout, right-to-left lines, and pixels on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::Text;
using engine::ui::UiTexture;

class TextGraphic : public vtest::UiTest {
protected:
    Text* MakeText(const std::string& content, glm::vec2 size, float fontSize = 24.0f) {
        engine::ui::RectTransform* rect = MakeRect("Label", _canvas->transform(), {0, 0}, size);
        auto* text = rect->gameObject()->AddComponent<Text>();
        engine::TextSettings settings;
        settings.fontSize = fontSize;
        text->SetSettings(settings);
        text->SetText(content);
        return text;
    }
    void SetUp() override {
        vtest::UiTest::SetUp();
        _canvas = MakeCanvas("Canvas");
    }
    engine::ui::Canvas* _canvas = nullptr;
};

TEST_F(TextGraphic, GlyphsAndInlineSpritesJoinTheCanvasBatchByTexture) {
    Text* label = MakeText("Score <sprite name=\"Circle\"> 12", {400, 60});
    Frames(1);
    const auto& runs = _canvas->batch().runs;
    ASSERT_EQ(runs.size(), 2u) << "one run of glyphs on one atlas page, one for the sprite's sheet";
    EXPECT_EQ(runs[0].texture.kind, UiTexture::Kind::GlyphPage);
    EXPECT_EQ(runs[1].texture.kind, UiTexture::Kind::Named);
    const int glyphs = static_cast<int>(runs[0].indexCount / 6);
    EXPECT_EQ(glyphs, 7) << "S c o r e 1 2: spaces draw nothing";
    // Everything sits inside the label's box (200 each side of the centre, 30 up and down).
    for (const engine::ui::UiVertex& vertex : _canvas->batch().vertices) {
        EXPECT_GE(vertex.position.x, 200.0f - 0.5f);
        EXPECT_LE(vertex.position.x, 600.0f + 0.5f);
        EXPECT_LE(vertex.position.y, 330.0f + 0.5f);
    }
    const int builds = _canvas->rebuildCount();
    Frames(3);
    EXPECT_EQ(_canvas->rebuildCount(), builds);
    label->SetText("Score 13");
    Frames(1);
    EXPECT_EQ(_canvas->rebuildCount(), builds + 1);
    EXPECT_EQ(_canvas->batch().runs.size(), 1u);
}

TEST_F(TextGraphic, AnArabicLineRunsRightToLeftInTheMesh) {
    // "سلام" laid out left-aligned: its first letter is drawn rightmost.
    Text* label = MakeText("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", {400, 60});
    const engine::TextLayoutResult& layout = label->layoutResult();
    ASSERT_FALSE(layout.quads.empty());
    const auto first = std::find_if(layout.quads.begin(), layout.quads.end(), [](const engine::GlyphQuad& q) { return q.sourceIndex == 0; });
    ASSERT_NE(first, layout.quads.end());
    for (const engine::GlyphQuad& quad : layout.quads) {
        EXPECT_LE(quad.min.x, first->min.x + 0.01f);
    }
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.lines[0].rightToLeft);
}

TEST_F(TextGraphic, APreferredSizeSizesItsRectangleThroughAFitter) {
    Text* label = MakeText("A line that is long enough to wrap twice in a narrow box", {120, 10}, 20.0f);
    auto* fitter = label->gameObject()->AddComponent<engine::ui::ContentSizeFitter>();
    fitter->SetVerticalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);
    Frames(1);
    const float height = label->rectTransform()->rect().height;
    EXPECT_GT(height, 3.0f * 20.0f) << "wrapped onto at least three lines at 120 wide";
    EXPECT_FLOAT_EQ(height, label->preferredHeight());
    EXPECT_GT(label->preferredWidth(), 400.0f) << "unwrapped, it is one long line";
    label->SetText("Short");
    Frames(1);
    EXPECT_LT(label->rectTransform()->rect().height, 40.0f) << "the fitter follows the text";
}

class TextCapture : public TextGraphic {
protected:
    void SetUp() override {
        TextGraphic::SetUp();
        std::string reason;
        if (!engine::Window::Open("Virel test", 200, 100, &reason)) {
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here, so nothing can be drawn: " << reason;
        }
        eng().CreateSystem<engine::RenderSystem>();
    }
    void TearDown() override {
        TextGraphic::TearDown();
        engine::Window::Close();
    }
};

TEST_F(TextCapture, TextShowsInsideItsBoxOnly) {
    Text* label = MakeText("HELLO", {160, 40}, 32.0f);
    engine::TextSettings settings = label->settings();
    settings.alignment = engine::TextAlignment::Center;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    label->SetSettings(settings);
    Frames(1);
    const engine::Image image = engine::ScreenCapture::CaptureToImage();
    ASSERT_FALSE(image.empty());
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.GetPixel(x, y).r <= 0.5f) {
                continue;
            }
            const bool inBox = x >= 20 && x < 180 && y >= 30 && y < 70;
            ++(inBox ? inside : outside);
        }
    }
    EXPECT_GT(inside, 150) << "the letters' pixels";
    EXPECT_EQ(outside, 0);
}

} // namespace
