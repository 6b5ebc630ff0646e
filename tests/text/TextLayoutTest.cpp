// Wrapping, alignment, automatic sizing, overflow and the preferred size, on Latin text whose
// word widths are measured first so that each box is chosen to land between two outcomes.
#include "tests/text/TextTestSupport.h"

#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/support/TestSupport.h"

namespace {

using engine::LayoutText;
using engine::PreferredTextSize;
using engine::TextAlignment;
using engine::TextOverflow;
using engine::TextSettings;
using engine::TextVerticalAlignment;
using vtest::LineTexts;
using vtest::VisualText;

float WidthOf(const std::string& text, float size = 24.0f) {
    TextSettings settings;
    settings.fontSize = size;
    return PreferredTextSize(text, settings, 0.0f).x;
}

float LineHeight(float size = 24.0f) {
    TextSettings settings;
    settings.fontSize = size;
    return PreferredTextSize("Ag", settings, 0.0f).y;
}

struct WrapCase {
    const char* name;
    std::string text;
    std::function<void(TextSettings&)> setup;
    std::function<glm::vec2()> box;
    std::vector<std::string> lines;
    bool truncated;
    std::string visual;  // "" to skip
};

TEST(TextLayout, WrapsAndOverflowsOnATable) {
    const WrapCase cases[] = {
        {"fits on one line", "one two three", nullptr, [] { return glm::vec2(WidthOf("one two three") + 1.0f, 0.0f); },
         {"one two three"}, false, ""},
        {"wraps at the last space that fits", "one two three", nullptr,
         [] { return glm::vec2(WidthOf("one two") + 1.0f, 0.0f); }, {"one two", "three"}, false, ""},
        {"trailing spaces do not push a word down", "one two   three", nullptr,
         [] { return glm::vec2(WidthOf("one two") + 1.0f, 0.0f); }, {"one two", "three"}, false, ""},
        {"line breaks start new lines", "one\ntwo\n\nthree", nullptr, [] { return glm::vec2(0.0f); },
         {"one", "two", "", "three"}, false, ""},
        {"no wrap keeps one line", "one two three", [](TextSettings& s) { s.wrap = false; },
         [] { return glm::vec2(WidthOf("one") + 1.0f, 0.0f); }, {"one two three"}, false, ""},
        {"a word wider than the box is split", "abcdefghij", nullptr, [] { return glm::vec2(WidthOf("abcde") + 1.0f, 0.0f); },
         {"abcde", "fghij"}, false, ""},
        {"truncate drops the lines below the box", "one two three",
         [](TextSettings& s) { s.overflow = TextOverflow::Truncate; },
         [] { return glm::vec2(WidthOf("one two") + 1.0f, LineHeight() + 1.0f); }, {"one two"}, true, "onetwo"},
        {"ellipsis ends the last shown line", "one two three",
         [](TextSettings& s) { s.overflow = TextOverflow::Ellipsis; },
         [] { return glm::vec2(WidthOf("one two") + 1.0f, LineHeight() + 1.0f); }, {"one t"}, true, "onet\u2026"},
        {"ellipsis keeps a line that fits with it", "one two three",
         [](TextSettings& s) { s.overflow = TextOverflow::Ellipsis; },
         [] { return glm::vec2(WidthOf("one two\u2026") + 1.0f, LineHeight() + 1.0f); }, {"one two"}, true, "onetwo\u2026"},
        {"ellipsis on a line that does not wrap", "one two three",
         [](TextSettings& s) {
             s.overflow = TextOverflow::Ellipsis;
             s.wrap = false;
         },
         [] { return glm::vec2(WidthOf("one tw\u2026") + 0.5f, 0.0f); }, {"one tw"}, true, "onetw\u2026"},
        {"truncate cuts a line that does not wrap", "one two three",
         [](TextSettings& s) {
             s.overflow = TextOverflow::Truncate;
             s.wrap = false;
         },
         [] { return glm::vec2(WidthOf("one t") + 0.5f, 0.0f); }, {"one t"}, true, "onet"},
        {"overflow shows everything", "one two three", nullptr,
         [] { return glm::vec2(WidthOf("one two") + 1.0f, LineHeight() * 0.5f); }, {"one two", "three"}, false, ""},
        {"a box lower than one line still shows the first", "one two three",
         [](TextSettings& s) { s.overflow = TextOverflow::Truncate; },
         [] { return glm::vec2(WidthOf("one two") + 1.0f, 4.0f); }, {"one two"}, true, ""},
        {"a text that fits is not truncated", "one", [](TextSettings& s) { s.overflow = TextOverflow::Ellipsis; },
         [] { return glm::vec2(200.0f, 100.0f); }, {"one"}, false, "one"},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextSettings settings;
        if (c.setup) {
            c.setup(settings);
        }
        const glm::vec2 box = c.box();
        const engine::TextLayoutResult result = LayoutText(c.text, settings, box);
        EXPECT_EQ(LineTexts(c.text, result), c.lines);
        EXPECT_EQ(result.lineCount, static_cast<int>(c.lines.size()));
        EXPECT_EQ(result.truncated, c.truncated);
        if (!c.visual.empty()) {
            EXPECT_EQ(VisualText(c.text, result), c.visual);
        }
        if (settings.overflow != TextOverflow::Overflow && box.x > 0.0f) {
            for (const engine::GlyphQuad& quad : result.quads) {
                EXPECT_LE(quad.max.x, box.x + 2.0f) << "a glyph is drawn past the box";
            }
        }
    }
}

TEST(TextLayout, AlignsLinesInTheBoxOnATable) {
    struct AlignCase {
        TextAlignment horizontal;
        TextVerticalAlignment vertical;
        float left;  // expected line start, as a fraction of the free width
        float top;   // expected block top, as a fraction of the free height
    };
    const AlignCase cases[] = {
        {TextAlignment::Left, TextVerticalAlignment::Top, 0.0f, 0.0f},
        {TextAlignment::Center, TextVerticalAlignment::Middle, 0.5f, 0.5f},
        {TextAlignment::Right, TextVerticalAlignment::Bottom, 1.0f, 1.0f},
        {TextAlignment::Center, TextVerticalAlignment::Top, 0.5f, 0.0f},
    };
    const glm::vec2 box(300.0f, 200.0f);
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.horizontal) * 10 + static_cast<int>(c.vertical));
        TextSettings settings;
        settings.alignment = c.horizontal;
        settings.verticalAlignment = c.vertical;
        const engine::TextLayoutResult result = LayoutText("Hi\nlonger line", settings, box);
        ASSERT_EQ(result.lineCount, 2);
        for (const engine::TextLine& line : result.lines) {
            EXPECT_NEAR(line.left, (box.x - line.width) * c.left, 0.01f);
        }
        EXPECT_NEAR(result.lines[0].top, (box.y - result.size.y) * c.top, 0.01f);
        // The drawn glyphs follow the lines: the first glyph of a line starts near its left.
        for (int line = 0; line < result.lineCount; ++line) {
            const std::vector<engine::GlyphQuad> quads = vtest::QuadsOfLine(result, line);
            ASSERT_FALSE(quads.empty());
            EXPECT_NEAR(quads.front().min.x, result.lines[static_cast<std::size_t>(line)].left, 4.0f);
            EXPECT_NEAR(quads.back().max.x,
                        result.lines[static_cast<std::size_t>(line)].left + result.lines[static_cast<std::size_t>(line)].width, 4.0f);
        }
    }
}

TEST(TextLayout, AutoSizePicksTheLargestSizeThatFits) {
    const std::string text = "Each character has two actions per turn";
    struct SizeCase {
        const char* name;
        glm::vec2 box;
        float minSize;
        float maxSize;
    };
    const SizeCase cases[] = {
        {"a wide box takes the largest size", {2000.0f, 400.0f}, 10.0f, 40.0f},
        {"a narrow box shrinks the text", {180.0f, 90.0f}, 8.0f, 72.0f},
        {"a low box shrinks the text", {600.0f, 30.0f}, 8.0f, 72.0f},
        {"a tiny box stops at the smallest size", {20.0f, 10.0f}, 12.0f, 72.0f},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextSettings settings;
        settings.autoSize = true;
        settings.minSize = c.minSize;
        settings.maxSize = c.maxSize;
        const engine::TextLayoutResult result = LayoutText(text, settings, c.box);
        ASSERT_GE(result.fontSize, c.minSize);
        ASSERT_LE(result.fontSize, c.maxSize);
        const auto fitsAt = [&](float size) {
            TextSettings fixed;
            fixed.fontSize = size;
            const engine::TextLayoutResult at = LayoutText(text, fixed, c.box);
            const bool wordSplit = at.lineCount > 0 && LineTexts(text, at).back().find(' ') == std::string::npos &&
                                   at.lines.back().sourceStart > 0 && text[static_cast<std::size_t>(at.lines.back().sourceStart) - 1] != ' ';
            return at.size.x <= c.box.x + 0.01f && at.size.y <= c.box.y + 0.01f && !wordSplit;
        };
        if (result.fontSize > c.minSize) {
            EXPECT_TRUE(fitsAt(result.fontSize)) << result.fontSize;
        }
        if (result.fontSize < c.maxSize) {
            EXPECT_FALSE(fitsAt(result.fontSize + 0.5f)) << "a larger size fits too: " << result.fontSize;
        }
    }
}

TEST(TextLayout, PreferredSizeMatchesTheLayout) {
    TextSettings settings;
    const std::string text = "Tap End Turn when you are ready";
    const glm::vec2 single = PreferredTextSize(text, settings, 0.0f);
    EXPECT_NEAR(single.x, WidthOf(text), 0.001f);
    EXPECT_NEAR(single.y, LineHeight(), 0.001f);
    const float maxWidth = WidthOf("Tap End Turn when") + 1.0f;
    const glm::vec2 wrapped = PreferredTextSize(text, settings, maxWidth);
    EXPECT_NEAR(wrapped.x, WidthOf("Tap End Turn when"), 0.001f);
    EXPECT_NEAR(wrapped.y, LineHeight() * 2.0f, 0.001f);
    const engine::TextLayoutResult laid = LayoutText(text, settings, {maxWidth, 0.0f});
    EXPECT_EQ(laid.size, wrapped);

    settings.lineSpacing = 1.5f;
    EXPECT_NEAR(PreferredTextSize(text, settings, maxWidth).y, LineHeight() * 2.5f, 0.001f);
    EXPECT_EQ(PreferredTextSize("", settings, 100.0f), glm::vec2(0.0f));

    TextSettings autoSized;
    autoSized.autoSize = true;
    autoSized.maxSize = 48.0f;
    EXPECT_NEAR(PreferredTextSize(text, autoSized, 0.0f).x, WidthOf(text, 48.0f), 0.001f);
}

TEST(TextLayout, BadSizesAndBoxesFallBackSafely) {
    vtest::LogRecorder log;
    TextSettings settings;
    settings.fontSize = std::nanf("");
    const engine::TextLayoutResult result = LayoutText("abc", settings, {NAN, -5.0f});
    EXPECT_EQ(result.fontSize, 24.0f);
    EXPECT_EQ(result.lineCount, 1);
    EXPECT_TRUE(vtest::AnyContains(log.warnings(), "font size"));

    settings.fontSize = 1.0e9f;
    EXPECT_LE(LayoutText("abc", settings, {0.0f, 0.0f}).fontSize, 400.0f);

    TextSettings reversed;
    reversed.autoSize = true;
    reversed.minSize = 50.0f;
    reversed.maxSize = 20.0f;
    const float size = LayoutText("abc", reversed, {10.0f, 10.0f}).fontSize;
    EXPECT_EQ(size, 50.0f);

    const engine::TextLayoutResult empty = LayoutText("", TextSettings(), {100.0f, 100.0f});
    EXPECT_TRUE(empty.quads.empty());
    EXPECT_EQ(empty.lineCount, 0);
}

} // namespace
