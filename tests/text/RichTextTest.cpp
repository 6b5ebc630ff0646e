// Rich-text tags as the game's texts write them (<b>, <color=...>, <size=...>, <sprite name="x">),
// and tags that cannot be read, which show as text or are dropped without harm.
#include "tests/text/TextTestSupport.h"

#include "engine/text/GlyphAtlas.h"
#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using engine::Color;
using engine::LayoutText;
using engine::TextSettings;
using vtest::VisualText;

const engine::GlyphQuad& QuadAt(const engine::TextLayoutResult& result, const std::string& text, const std::string& marker) {
    const int at = static_cast<int>(text.find(marker));
    for (const engine::GlyphQuad& quad : result.quads) {
        if (quad.sourceIndex == at) {
            return quad;
        }
    }
    static engine::GlyphQuad none;
    ADD_FAILURE() << "no quad for " << marker;
    return none;
}

float Height(const engine::GlyphQuad& quad) { return quad.max.y - quad.min.y; }
float Width(const engine::GlyphQuad& quad) { return quad.max.x - quad.min.x; }

TEST(TextRichText, TagsStyleTheCharactersTheyEnclose) {
    TextSettings settings;
    settings.color = Color(0.2f, 0.3f, 0.4f, 1.0f);
    struct ColorCase {
        std::string text;
        std::string marker;  // the character to look at
        Color expected;
    };
    const ColorCase colors[] = {
        {"<color=#ff0000>R</color>P", "R", Color(1.0f, 0.0f, 0.0f)},
        {"<color=#ff0000>R</color>P", "P", settings.color},
        {"<color=green>G</color>", "G", Color(0.0f, 1.0f, 0.0f)},
        {"<color=\"#00f\">B</color>", "B", Color(0.0f, 0.0f, 1.0f)},
        {"<color=#FFFFFF80>H</color>", "H", Color(1.0f, 1.0f, 1.0f, 128.0f / 255.0f)},
        {"<color=red>A<color=blue>B</color>C</color>", "B", Color(0.0f, 0.0f, 1.0f)},
        {"<color=red>A<color=blue>B</color>C</color>", "C", Color(1.0f, 0.0f, 0.0f)},
        {"FPS. Average:30 Highest:<color=green>60</color> Lowest:20", "60", Color(0.0f, 1.0f, 0.0f)},
        {"FPS. Average:30 Highest:<color=green>60</color> Lowest:20", "Lowest", settings.color},
    };
    for (const ColorCase& c : colors) {
        SCOPED_TRACE(c.text + " at " + c.marker);
        const engine::TextLayoutResult result = LayoutText(c.text, settings, {0.0f, 0.0f});
        EXPECT_EQ(QuadAt(result, c.text, c.marker).color, c.expected);
    }

    const std::string tutorial = "Each character has 2 <b>Actions</b> <sprite name=\"AP\"> they can take per turn.";
    const engine::TextLayoutResult result = LayoutText(tutorial, settings, {0.0f, 0.0f});
    EXPECT_EQ(VisualText(tutorial, result), "Eachcharacterhas2Actions[AP]theycantakeperturn.");
    const engine::TextLayoutResult plain = LayoutText("Actions", settings, {0.0f, 0.0f});
    EXPECT_GT(Width(QuadAt(result, tutorial, "Actions")), Width(plain.quads[0])) << "bold A is wider";
    const engine::GlyphQuad& sprite = QuadAt(result, tutorial, "<sprite");
    EXPECT_EQ(sprite.atlasPage, -1);
    EXPECT_EQ(sprite.sprite, "AP");
    EXPECT_NEAR(Width(sprite), 24.0f, 0.01f);
    EXPECT_NEAR(Height(sprite), 24.0f, 0.01f);
    EXPECT_EQ(sprite.uvMin, glm::vec2(0.0f));
    EXPECT_EQ(sprite.uvMax, glm::vec2(1.0f));
}

TEST(TextRichText, SizesAndSpriteFormsOnATable) {
    struct SizeCase {
        std::string text;
        float expectedHeightRatio;  // of the tagged "X" against an untagged one
    };
    const SizeCase sizes[] = {
        {"<size=48>X</size>", 2.0f},
        {"<size=48px>X</size>", 2.0f},
        {"<size=50%>X</size>", 0.5f},
        {"<size=1.5em>X</size>", 1.5f},
        {"<size=+24>X</size>", 2.0f},
        {"<size=30><size=12>Y</size>X</size>", 1.25f},
    };
    TextSettings settings;
    settings.fontSize = 24.0f;
    const float plain = Height(LayoutText("X", settings, {0.0f, 0.0f}).quads[0]);
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(c.text);
        const engine::TextLayoutResult result = LayoutText(c.text, settings, {0.0f, 0.0f});
        EXPECT_NEAR(Height(QuadAt(result, c.text, "X")) / plain, c.expectedHeightRatio, 0.1f);
    }

    const std::string sprites[] = {"<sprite name=\"HP\">", "<sprite name=HP>", "<sprite name='HP'>",
                                   "<sprite=\"Icons\" name=\"HP\">", "<SPRITE NAME=\"HP\">"};
    for (const std::string& text : sprites) {
        SCOPED_TRACE(text);
        const engine::TextLayoutResult result = LayoutText(text, settings, {0.0f, 0.0f});
        EXPECT_EQ(VisualText(text, result), "[HP]");
    }
}

TEST(TextRichText, MalformedTagsShowAsTextOrAreDropped) {
    struct MalformedCase {
        std::string text;
        std::string visual;
    };
    const MalformedCase cases[] = {
        {"<colr=red>x", "<colr=red>x"},
        {"<color=nonsense>x</color>", "<color=nonsense>x"},
        {"<color=#12345>x", "<color=#12345>x"},
        {"a < b", "a<b"},
        {"<b", "<b"},
        {"x<", "x<"},
        {"<<b>x", "<x"},
        {"</b>x</color></size>", "x"},
        {"<sprite>", "<sprite>"},
        {"<sprite name=\"AP>", "<spritename=\"AP>"},
        {"<sprite index=3>", "<spriteindex=3>"},
        {"<sprite name=a/b>", "<spritename=a/b>"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=0>x", "<size=0>x"},
        {"<size=-5%>x", "<size=-5%>x"},
        {"<>x", "<>x"},
        {"<i>x</i>", "<i>x</i>"},
    };
    TextSettings settings;
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::TextLayoutResult result = LayoutText(c.text, settings, {0.0f, 0.0f});
        EXPECT_EQ(VisualText(c.text, result), c.visual);
    }

    settings.richText = false;
    const std::string tags = "<b>x</b><sprite name=\"AP\">";
    EXPECT_EQ(VisualText(tags, LayoutText(tags, settings, {0.0f, 0.0f})), "<b>x</b><spritename=\"AP\">");
}

TEST(TextRichText, InvalidUtf8AndControlCharactersAreHandledSafely) {
    const engine::RichText parsed = engine::RichText::Parse("a\xff\xc3(b\tc\r\nd\xe2\x80\xa8" "e\xed\xa0\x80", true, false);
    EXPECT_EQ(parsed.text, std::u32string(U"a\uFFFD\uFFFD(b c\nd\ne\uFFFD\uFFFD\uFFFD"));
    ASSERT_EQ(parsed.source.size(), parsed.text.size());
    EXPECT_EQ(parsed.source[3], 3);  // '(' after the two bad bytes

    const std::string truncated = "ab\xe0\xb8";  // a Thai character cut in half at the end
    const engine::TextLayoutResult result = LayoutText(truncated, TextSettings(), {0.0f, 0.0f});
    EXPECT_EQ(result.lineCount, 1);
    EXPECT_GE(result.quads.size(), 2u);
}

} // namespace

namespace {

// Texts made of random tag pieces, scripts and bad bytes, in random boxes and settings: every
// result must stay consistent with its text (and, under the sanitizers, touch no memory it
// should not).
TEST(TextRichText, RandomTagSoupKeepsTheLayoutConsistent) {
    const char* pieces[] = {"<b>", "</b>", "<color=red>", "</color>", "<size=30>", "<size=50%>", "</size>",
                            "<sprite name=\"AP\">", "<sprite name=", "<", "/", ">", "=", "\"", "a", "word ",
                            "\u0E44", "\u0E17", "\u0E35\u0E48", "\u0E33", "\u05E9\u05DC", "\u0628\u0628", "12",
                            " ", "  ", "\n", "\xff", "\xe0\xb8", "\u2026", "\u0301", "\u200D"};
    const int pieceCount = static_cast<int>(sizeof(pieces) / sizeof(pieces[0]));
    std::uint32_t state = 12345u;
    const auto next = [&](int bound) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(bound));
    };
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = next(24);
        for (int k = 0; k < length; ++k) {
            text += pieces[next(pieceCount)];
        }
        TextSettings settings;
        settings.fontSize = 8.0f + static_cast<float>(next(40));
        settings.wrap = next(2) == 0;
        settings.autoSize = next(4) == 0;
        settings.overflow = static_cast<engine::TextOverflow>(next(3));
        settings.alignment = static_cast<engine::TextAlignment>(next(3));
        settings.direction = static_cast<engine::TextDirection>(next(3));
        settings.richText = next(5) != 0;
        const glm::vec2 box(static_cast<float>(next(300)) - 20.0f, static_cast<float>(next(200)) - 20.0f);
        SCOPED_TRACE(text);
        const engine::TextLayoutResult result = LayoutText(text, settings, box);
        ASSERT_EQ(result.lineCount, static_cast<int>(result.lines.size()));
        const int size = static_cast<int>(text.size());
        int previousEnd = 0;
        for (const engine::TextLine& line : result.lines) {
            EXPECT_LE(0, line.sourceStart);
            EXPECT_LE(line.sourceStart, line.sourceEnd);
            EXPECT_LE(line.sourceEnd, size);
            EXPECT_LE(previousEnd, line.sourceStart) << "lines run in text order";
            previousEnd = line.sourceEnd;
        }
        for (const engine::GlyphQuad& quad : result.quads) {
            EXPECT_GE(quad.sourceIndex, -1);
            EXPECT_LT(quad.sourceIndex, size);
            EXPECT_GE(quad.line, 0);
            EXPECT_LT(quad.line, result.lineCount);
            EXPECT_LE(quad.min.x, quad.max.x);
            EXPECT_LE(quad.min.y, quad.max.y);
            if (quad.atlasPage >= 0) {
                EXPECT_LT(quad.atlasPage, engine::GlyphAtlas::Get().pageCount());
                EXPECT_LE(quad.uvMax.x, 1.0f);
                EXPECT_LE(quad.uvMax.y, 1.0f);
            } else {
                EXPECT_FALSE(quad.sprite.empty());
            }
        }
        const glm::vec2 preferred = engine::PreferredTextSize(text, settings, box.x);
        EXPECT_TRUE(std::isfinite(preferred.x) && std::isfinite(preferred.y));
    }
}

} // namespace
