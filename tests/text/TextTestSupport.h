#pragma once
// Helpers for the text suites: the text a layout shows read back from its quads, and the
// characters of a UTF-8 string.
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vtest {

// The code point starting at byte `at` of `text`.
inline char32_t CodepointAt(std::string_view text, int at) {
    const auto byte = [&](int k) { return static_cast<unsigned char>(text[static_cast<std::size_t>(k)]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        return ((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F);
    }
    if ((lead & 0xF0) == 0xE0) {
        return ((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
    }
    return ((lead & 0x07) << 18) | ((byte(at + 1) & 0x3F) << 12) | ((byte(at + 2) & 0x3F) << 6) | (byte(at + 3) & 0x3F);
}

// The quads of one line, left to right by their centres.
inline std::vector<engine::GlyphQuad> QuadsOfLine(const engine::TextLayoutResult& result, int line) {
    std::vector<engine::GlyphQuad> quads;
    for (const engine::GlyphQuad& quad : result.quads) {
        if (quad.line == line) {
            quads.push_back(quad);
        }
    }
    std::stable_sort(quads.begin(), quads.end(), [](const engine::GlyphQuad& a, const engine::GlyphQuad& b) {
        return a.min.x + a.max.x < b.min.x + b.max.x;
    });
    return quads;
}

// The text the quads show, left to right: each cluster once (by its first character), the
// ellipsis as "…", an inline sprite as "[name]".
inline std::string VisualText(std::string_view source, std::vector<engine::GlyphQuad> quads) {
    std::stable_sort(quads.begin(), quads.end(), [](const engine::GlyphQuad& a, const engine::GlyphQuad& b) {
        return a.min.x + a.max.x < b.min.x + b.max.x;
    });
    std::string out;
    int previous = -2;
    for (const engine::GlyphQuad& quad : quads) {
        if (quad.sourceIndex == previous) {
            continue;  // marks of the same cluster, or the dots of "..."
        }
        previous = quad.sourceIndex;
        if (quad.atlasPage < 0) {
            out += "[" + quad.sprite + "]";
        } else if (quad.sourceIndex < 0) {
            out += "\u2026";
        } else {
            out += engine::Utf8::Encode(CodepointAt(source, quad.sourceIndex));
        }
    }
    return out;
}

inline std::string VisualText(std::string_view source, const engine::TextLayoutResult& result) {
    return VisualText(source, result.quads);
}

// The source bytes of each shown line.
inline std::vector<std::string> LineTexts(std::string_view source, const engine::TextLayoutResult& result) {
    std::vector<std::string> lines;
    for (const engine::TextLine& line : result.lines) {
        lines.emplace_back(source.substr(static_cast<std::size_t>(line.sourceStart),
                                         static_cast<std::size_t>(line.sourceEnd - line.sourceStart)));
    }
    return lines;
}

} // namespace vtest

namespace vtest {

// The code points of a UTF-8 string in reverse order: how a right-to-left word reads from the left.
inline std::string Reversed(std::string_view text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = CodepointAt(text, static_cast<int>(i));
        const std::string encoded = engine::Utf8::Encode(c);
        chars.push_back(encoded);
        i += encoded.size();
    }
    std::string out;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        out += *it;
    }
    return out;
}

} // namespace vtest
