// The glyph atlas: glyphs rasterised once into coverage pages, found again on the next layout,
// page revisions that change only with the bytes, and pages that grow when one is full.
#include "engine/text/Font.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/ShapedText.h"
#include "engine/text/TextLayout.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GlyphAtlas;
using engine::LayoutText;
using engine::TextSettings;

TEST(TextGlyphAtlas, ASecondLayoutReusesTheAtlas) {
    GlyphAtlas& atlas = GlyphAtlas::Get();
    TextSettings settings;
    settings.fontSize = 31.5f;  // a size no other test uses, so the first layout rasterises
    const std::string text = "Quick brown fox \u05E9\u05DC\u05D5\u05DD \u0E44\u0E17\u0E22";
    const std::uint64_t before = atlas.rasterisedCount();
    const engine::TextLayoutResult first = LayoutText(text, settings, {200.0f, 0.0f});
    const std::uint64_t afterFirst = atlas.rasterisedCount();
    EXPECT_GT(afterFirst, before);
    std::vector<std::uint64_t> revisions;
    for (int page = 0; page < atlas.pageCount(); ++page) {
        revisions.push_back(atlas.pageRevision(page));
    }

    engine::ShapedText::ClearCache();  // shape again too: only the atlas is shared
    const engine::TextLayoutResult second = LayoutText(text, settings, {200.0f, 0.0f});
    EXPECT_EQ(atlas.rasterisedCount(), afterFirst);
    ASSERT_EQ(atlas.pageCount(), static_cast<int>(revisions.size()));
    for (int page = 0; page < atlas.pageCount(); ++page) {
        EXPECT_EQ(atlas.pageRevision(page), revisions[static_cast<std::size_t>(page)]);
    }
    ASSERT_EQ(first.quads.size(), second.quads.size());
    for (std::size_t k = 0; k < first.quads.size(); ++k) {
        EXPECT_EQ(first.quads[k].min, second.quads[k].min);
        EXPECT_EQ(first.quads[k].uvMin, second.quads[k].uvMin);
        EXPECT_EQ(first.quads[k].atlasPage, second.quads[k].atlasPage);
    }

    // A new glyph changes its page's revision.
    settings.fontSize = 33.5f;
    const engine::TextLayoutResult other = LayoutText("Z", settings, {0.0f, 0.0f});
    ASSERT_EQ(other.quads.size(), 1u);
    EXPECT_GT(atlas.pageRevision(other.quads[0].atlasPage), revisions.empty() ? 0u : revisions.back());
}

TEST(TextGlyphAtlas, QuadsPointAtTheirCoverageInThePage) {
    TextSettings settings;
    settings.fontSize = 40.0f;
    const engine::TextLayoutResult result = LayoutText("I", settings, {0.0f, 0.0f});
    ASSERT_EQ(result.quads.size(), 1u);
    const engine::GlyphQuad& quad = result.quads[0];
    GlyphAtlas& atlas = GlyphAtlas::Get();
    const int size = atlas.pageSize();
    const std::uint8_t* pixels = atlas.pageData(quad.atlasPage);
    ASSERT_NE(pixels, nullptr);
    const glm::ivec2 from(std::lround(quad.uvMin.x * size), std::lround(quad.uvMin.y * size));
    const glm::ivec2 to(std::lround(quad.uvMax.x * size), std::lround(quad.uvMax.y * size));
    EXPECT_EQ(to - from, glm::ivec2(quad.max - quad.min));
    // An "I" is a full bar: the middle column is covered from top to bottom, the pixel
    // just outside the glyph's cell is not.
    const int column = (from.x + to.x) / 2;
    for (int y = from.y + 1; y < to.y - 1; ++y) {
        EXPECT_GT(pixels[y * size + column], 200) << "row " << y;
    }
    EXPECT_EQ(pixels[(from.y - 1) * size + column], 0);
    EXPECT_EQ(atlas.pageData(atlas.pageCount()), nullptr);
    EXPECT_EQ(atlas.pageRevision(-1), 0u);
}

TEST(TextGlyphAtlas, FullPagesOpenNewOnesAndClearNeverReusesRevisions) {
    GlyphAtlas atlas(64);
    const engine::Font* font = engine::FontLibrary::Get().Resolve("Default", false);
    ASSERT_NE(font, nullptr);
    std::uint64_t highest = 0;
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        const engine::AtlasGlyph& glyph = atlas.Glyph(*font, font->GlyphFor(c), 20 * 64);
        ASSERT_GE(glyph.page, 0);
        EXPECT_LE(glyph.position.x + glyph.size.x, 64);
        EXPECT_LE(glyph.position.y + glyph.size.y, 64);
        highest = std::max(highest, atlas.pageRevision(glyph.page));
    }
    EXPECT_GT(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.glyphCount(), 26);
    const std::uint64_t rasterised = atlas.rasterisedCount();
    atlas.Glyph(*font, font->GlyphFor(U'A'), 20 * 64);
    EXPECT_EQ(atlas.rasterisedCount(), rasterised);

    atlas.Clear();
    EXPECT_EQ(atlas.pageCount(), 0);
    const engine::AtlasGlyph& again = atlas.Glyph(*font, font->GlyphFor(U'A'), 20 * 64);
    EXPECT_GT(atlas.pageRevision(again.page), highest);

    // A glyph larger than a page is not drawn, and says so.
    vtest::LogRecorder log;
    const engine::AtlasGlyph& huge = atlas.Glyph(*font, font->GlyphFor(U'W'), 200 * 64);
    EXPECT_EQ(huge.page, -1);
    EXPECT_TRUE(vtest::AnyContains(log.warnings(), "does not fit an atlas page"));

    // Spaces have no pixels.
    EXPECT_EQ(atlas.Glyph(*font, font->GlyphFor(U' '), 20 * 64).page, -1);
}

} // namespace
