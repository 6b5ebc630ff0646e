#pragma once
// How a text is set: font, size, colour, alignment in its box, wrapping, automatic sizing,
// what happens to text that does not fit, and whether rich-text tags are read.
#include "engine/render/Color.h"

#include <string>

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };
// Overflow draws everything; Truncate drops what does not fit; Ellipsis also ends the last shown
// line with "…".
enum class TextOverflow { Overflow, Truncate, Ellipsis };
// The paragraph's base direction; Auto takes it from the first strong letter (left to right
// when there is none).
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextSettings {
    std::string font = "Default";  // a family of data/fonts/fonts.json
    float fontSize = 24.0f;        // pixels per em
    bool bold = false;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Left;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Top;
    bool wrap = true;
    bool autoSize = false;  // the largest size in [minSize, maxSize] that fits the box
    float minSize = 10.0f;
    float maxSize = 72.0f;
    TextOverflow overflow = TextOverflow::Overflow;
    float lineSpacing = 1.0f;  // multiplies the font's line height
    bool richText = true;
    TextDirection direction = TextDirection::Auto;
};

} // namespace engine
