#pragma once
// Lays a text out in a box: shaped (HarfBuzz), split into right-to-left and left-to-right runs in
// visual order (FriBidi), wrapped at spaces and between Thai syllable clusters, aligned, sized to
// fit when asked, and cut with an ellipsis or truncated when it overflows. The result is one quad
// per glyph, with atlas coordinates from GlyphAtlas::Get(), and inline sprites as quads of their own.
// Works with no window or graphics context. Main thread only.
#include "engine/render/Color.h"
#include "engine/text/TextSettings.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
    glm::vec2 min{0.0f};  // pixels in the box, origin top-left, y down
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};  // in the atlas page, v down like the page's rows
    glm::vec2 uvMax{0.0f};
    Color color;
    int atlasPage = -1;  // >= 0: a glyph on that atlas page; -1: the inline sprite `sprite`,
                         // whose uv span the whole sprite and whose colour is white at the text's alpha
    std::string sprite;
    int sourceIndex = -1;  // the first byte of the glyph's cluster in the text; -1 for the ellipsis
    int line = 0;          // index into TextLayoutResult::lines
};

// One shown line: its part of the source text and where it sits.
struct TextLine {
    int sourceStart = 0;  // bytes [sourceStart, sourceEnd) of the text, trailing spaces left out
    int sourceEnd = 0;
    float left = 0.0f;  // where the line starts after alignment
    float width = 0.0f;
    float top = 0.0f;
    float baseline = 0.0f;
    bool rightToLeft = false;  // the paragraph's base direction
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    glm::vec2 size{0};  // of the shown lines
    float fontSize = 0;
    int lineCount = 0;
    bool truncated = false;  // something was dropped or cut by the overflow mode
    std::vector<TextLine> lines;
};

// A box dimension of 0 or less is unbounded: no wrapping (width) or no overflow (height), and
// alignment on that axis is to the text's own extent.
TextLayoutResult LayoutText(std::string_view utf8, const TextSettings& settings, glm::vec2 box);

// The size the text takes set at settings.fontSize (maxSize with autoSize), wrapped at maxWidth
// when that is above 0 and settings.wrap is on; nothing is rasterised.
glm::vec2 PreferredTextSize(std::string_view utf8, const TextSettings& settings, float maxWidth);

} // namespace engine
