// Mixed-direction lines come out in visual order: right-to-left runs reversed, numbers and Latin
// words inside them kept left to right, and the paragraph's direction deciding the run order.
#include "tests/text/TextTestSupport.h"

#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using engine::LayoutText;
using engine::TextDirection;
using engine::TextSettings;
using vtest::Reversed;
using vtest::VisualText;

struct BidiCase {
    const char* name;
    std::string text;
    TextDirection direction;
    std::string visual;  // what reads from left to right, spaces left out
    bool rightToLeft;
};

TEST(TextBidi, MixedLinesComeOutInVisualOrder) {
    const std::string shalom = "\u05E9\u05DC\u05D5\u05DD";      // Hebrew "shalom"
    const std::string abg = "\u05D0\u05D1\u05D2";                // Hebrew alef bet gimel
    const std::string number = "\u0639\u062F\u062F";             // Arabic "number"
    const std::string points = "\u0646\u0642\u0627\u0637";       // Arabic "points"
    const BidiCase cases[] = {
        {"Hebrew paragraph with a number and a Latin word", shalom + " 123 world", TextDirection::Auto,
         "world123" + Reversed(shalom), true},
        {"Latin paragraph with a Hebrew word", "abc " + abg + " def", TextDirection::Auto, "abc" + Reversed(abg) + "def",
         false},
        {"Arabic paragraph with digits", number + " 42 " + points, TextDirection::Auto,
         Reversed(points) + "42" + Reversed(number), true},
        {"Hebrew forced left to right keeps its word reversed but first", shalom + " world", TextDirection::LeftToRight,
         Reversed(shalom) + "world", false},
        {"Latin forced right to left puts the runs right to left", "one two", TextDirection::RightToLeft, "onetwo", true},
        // A number after a Hebrew word belongs to the right-to-left stretch, so it reads before it.
        {"Number after a Hebrew word in a Latin paragraph", "Score " + shalom + " 10", TextDirection::LeftToRight,
         "Score10" + Reversed(shalom), false},
    };
    for (const BidiCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextSettings settings;
        settings.direction = c.direction;
        const engine::TextLayoutResult result = LayoutText(c.text, settings, {0.0f, 0.0f});
        ASSERT_EQ(result.lineCount, 1);
        EXPECT_EQ(VisualText(c.text, result), c.visual);
        EXPECT_EQ(result.lines[0].rightToLeft, c.rightToLeft);
    }
}

TEST(TextBidi, ArabicLettersJoinIntoContextualForms) {
    // A beh on its own and the middle one of three: the middle one joins both neighbours and
    // takes its narrow medial form.
    TextSettings settings;
    settings.fontSize = 48.0f;
    const engine::TextLayoutResult alone = LayoutText("\u0628", settings, {0.0f, 0.0f});
    const engine::TextLayoutResult joined = LayoutText("\u0628\u0628\u0628", settings, {0.0f, 0.0f});
    ASSERT_EQ(alone.quads.size(), 1u);
    ASSERT_EQ(joined.quads.size(), 3u);
    const auto width = [](const engine::GlyphQuad& quad) { return quad.max.x - quad.min.x; };
    EXPECT_LT(width(joined.quads[1]), width(alone.quads[0]) * 0.8f);
    EXPECT_LT(joined.size.x, alone.size.x * 3.0f * 0.8f);
}

TEST(TextBidi, RightToLeftParagraphWrapsWithItsFirstWordsOnTheFirstLine) {
    const std::string first = "\u05E9\u05DC\u05D5\u05DD";
    const std::string second = "\u05E2\u05D5\u05DC\u05DD";
    const std::string text = first + " " + second;
    TextSettings settings;
    const float oneWord = engine::PreferredTextSize(second, settings, 0.0f).x;
    const engine::TextLayoutResult result = LayoutText(text, settings, {oneWord + 20.0f, 0.0f});
    ASSERT_EQ(result.lineCount, 2);
    EXPECT_EQ(VisualText(text, vtest::QuadsOfLine(result, 0)), Reversed(first));
    EXPECT_EQ(VisualText(text, vtest::QuadsOfLine(result, 1)), Reversed(second));
}

} // namespace

namespace {

TEST(TextBidi, EllipsisOfARightToLeftParagraphSitsOnItsLeft) {
    const std::string word = "\u05E9\u05DC\u05D5\u05DD";
    const std::string text = word + " " + word + " " + word;
    engine::TextSettings settings;
    settings.overflow = engine::TextOverflow::Ellipsis;
    settings.wrap = false;
    const float twoWords = engine::PreferredTextSize(word + " " + word, settings, 0.0f).x;
    const engine::TextLayoutResult result = engine::LayoutText(text, settings, {twoWords, 0.0f});
    ASSERT_EQ(result.lineCount, 1);
    EXPECT_TRUE(result.truncated);
    const std::string visual = vtest::VisualText(text, result);
    EXPECT_EQ(visual.rfind("\u2026", 0), 0u) << visual;
    EXPECT_EQ(visual.substr(visual.size() - word.size()), vtest::Reversed(word)) << "the first word stays on the right";
    for (const engine::GlyphQuad& quad : result.quads) {
        EXPECT_LE(quad.max.x, twoWords + 1.0f);
    }
}

} // namespace
