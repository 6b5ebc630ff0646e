#pragma once
// A text with its rich-text tags read: the characters to set, each with the source byte it came
// from and its style. The tags read are <b>, <color=...>, <size=...> with their closing forms, and
// <sprite name="x">, which becomes one object-replacement character drawn as that sprite.
// A tag that cannot be read is kept as text; a closing tag with nothing open is dropped.
#include "engine/render/Color.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RichTextStyle {
    enum class SizeMode { Base, Absolute, Scale, Offset };

    bool bold = false;
    bool hasColor = false;
    Color color;
    SizeMode sizeMode = SizeMode::Base;
    float sizeValue = 0.0f;
    std::string sprite;  // not empty: the character is this inline sprite

    // The size in pixels of characters in this style when the text's own size is `base`.
    float SizeFor(float base) const;
    bool operator==(const RichTextStyle&) const = default;
};

struct RichText {
    static constexpr char32_t kSpriteCharacter = U'\uFFFC';

    std::u32string text;
    std::vector<int> source;           // per character: its first byte in the source text
    std::vector<std::uint16_t> style;  // per character: index into styles
    std::vector<RichTextStyle> styles;

    // Invalid UTF-8 reads as U+FFFD; tabs read as spaces, U+2028 as a line break, and other
    // control characters but '\n' are dropped.
    static RichText Parse(std::string_view utf8, bool readTags, bool bold);

    // Parses a colour as the tags write it: a name ("red") or #rgb, #rgba, #rrggbb, #rrggbbaa.
    static bool ParseColor(std::string_view value, Color& out);
};

} // namespace engine
