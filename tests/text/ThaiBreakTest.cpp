// Thai lines wrap between syllable clusters, never between a base and its marks, never after a
// leading vowel and never before a vowel that completes the syllable before it.
#include "tests/text/TextTestSupport.h"

#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using engine::LayoutText;
using engine::TextSettings;
using vtest::CodepointAt;

bool IsThaiMark(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }
bool IsLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
bool CompletesSyllable(char32_t c) {
    return c == 0x0E2F || c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46;
}

std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The code point before byte `at`, skipping spaces; 0 at the start.
char32_t PreviousCharacter(const std::string& text, int at) {
    int k = at - 1;
    while (k >= 0) {
        if ((static_cast<unsigned char>(text[static_cast<std::size_t>(k)]) & 0xC0) != 0x80) {
            const char32_t c = CodepointAt(text, k);
            if (c != U' ') {
                return c;
            }
        }
        --k;
    }
    return 0;
}

void ExpectSoundBreaks(const std::string& text, const engine::TextLayoutResult& result) {
    std::string joined;
    for (int line = 0; line < result.lineCount; ++line) {
        const engine::TextLine& shown = result.lines[static_cast<std::size_t>(line)];
        joined += text.substr(static_cast<std::size_t>(shown.sourceStart), static_cast<std::size_t>(shown.sourceEnd - shown.sourceStart));
        for (const engine::GlyphQuad& quad : result.quads) {
            if (quad.line == line) {
                EXPECT_GE(quad.sourceIndex, shown.sourceStart) << "a glyph sits on a line its character is not on";
                EXPECT_LT(quad.sourceIndex, shown.sourceEnd) << "a glyph sits on a line its character is not on";
            }
        }
        if (line == 0) {
            continue;
        }
        const char32_t first = CodepointAt(text, shown.sourceStart);
        EXPECT_FALSE(IsThaiMark(first)) << "line " << line << " starts with a mark";
        EXPECT_FALSE(CompletesSyllable(first)) << "line " << line << " starts with a following vowel";
        EXPECT_NE(first, 0x0301u) << "line " << line << " starts with a combining accent";
        EXPECT_FALSE(IsLeadingVowel(PreviousCharacter(text, shown.sourceStart))) << "line " << line - 1 << " ends with a leading vowel";
    }
    EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(text)) << "the lines together must hold the whole text";
}

TEST(TextThai, LinesBreakOnlyBetweenSyllableClustersAtEveryWidth) {
    const std::string texts[] = {
        "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A \u0E40\u0E21\u0E37\u0E2D\u0E07\u0E44\u0E17\u0E22"
        "\u0E43\u0E2B\u0E0D\u0E48\u0E21\u0E32\u0E01 \u0E19\u0E49\u0E33\u0E43\u0E08\u0E14\u0E35",  // greetings, big Thai town, kind
        "\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48\u0E21\u0E35\u0E19\u0E49\u0E33\u0E41\u0E02\u0E47\u0E07\u0E40\u0E22\u0E47\u0E19"
        "\u0E46\u0E44\u0E2B\u0E21",                                                                   // one long run, no spaces
        "cafe\u0301cafe\u0301cafe\u0301cafe\u0301",  // Latin with combining accents, split only by force
    };
    for (const std::string& text : texts) {
        TextSettings settings;
        const float full = engine::PreferredTextSize(text, settings, 0.0f).x;
        int mostLines = 0;
        for (float width = 12.0f; width < full + 20.0f; width += 7.0f) {
            SCOPED_TRACE(text + " at width " + std::to_string(width));
            const engine::TextLayoutResult result = LayoutText(text, settings, {width, 0.0f});
            ExpectSoundBreaks(text, result);
            mostLines = std::max(mostLines, result.lineCount);
        }
        EXPECT_GT(mostLines, 3) << "narrow boxes must wrap inside words: " << text;
    }
}

TEST(TextThai, WrapsAtAClusterBoundaryInsideAWord) {
    // "kind heart" and "water": a Thai line with no spaces wraps inside it, and the marks of
    // "nam" (water, U+0E19 U+0E49 U+0E33) stay with their base.
    const std::string text = "\u0E43\u0E08\u0E14\u0E35\u0E19\u0E49\u0E33\u0E43\u0E08";
    TextSettings settings;
    const float full = engine::PreferredTextSize(text, settings, 0.0f).x;
    const engine::TextLayoutResult result = LayoutText(text, settings, {full * 0.6f, 0.0f});
    ASSERT_EQ(result.lineCount, 2);
    ExpectSoundBreaks(text, result);
    EXPECT_GT(result.lines[0].sourceEnd, 0);
    EXPECT_LT(result.lines[0].sourceEnd, static_cast<int>(text.size()));
}

TEST(TextThai, ThaiTextUsesTheThaiFallbackFaceWithItsMarksStacked) {
    // The marks of "thi" (U+0E17 U+0E35 U+0E48) are drawn above the base: three quads on one
    // cluster, the marks higher than the base.
    const std::string text = "\u0E17\u0E35\u0E48";
    const engine::TextLayoutResult result = LayoutText(text, TextSettings(), {0.0f, 0.0f});
    ASSERT_EQ(result.quads.size(), 3u);
    for (const engine::GlyphQuad& quad : result.quads) {
        EXPECT_EQ(quad.sourceIndex, 0);
        EXPECT_GE(quad.atlasPage, 0);
    }
    EXPECT_LT(result.quads[1].max.y, result.quads[0].min.y + 2.0f);
    EXPECT_LT(result.quads[2].max.y, result.quads[1].max.y);
}

} // namespace
