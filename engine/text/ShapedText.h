#pragma once
// A text read and shaped once, independent of size: its characters (RichText), paragraphs split
// at line breaks, each paragraph's bidirectional levels (FriBidi), runs of one level, script,
// face and size, and every run's glyphs as HarfBuzz placed them, in ems. Laying out at a size only
// scales these, so automatic sizing and repeated layouts never shape again. Shaped texts are
// cached by text and the settings that change shaping (font family, bold, tags, direction).
#include "engine/text/RichText.h"
#include "engine/text/TextSettings.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Font;

struct ShapedGlyph {
    std::uint32_t glyph = 0;
    int cluster = 0;       // the first character of the glyph's cluster
    float advance = 0.0f;  // ems
    float offsetX = 0.0f;  // ems, y up
    float offsetY = 0.0f;
    bool sprite = false;   // an inline sprite in place of a glyph
};

struct ShapedRun {
    int start = 0;  // characters [start, end)
    int end = 0;
    std::uint8_t level = 0;  // bidirectional level: odd reads right to left
    const Font* font = nullptr;
    std::uint16_t style = 0;  // the run's size and weight come from this style
    std::vector<ShapedGlyph> glyphs;  // in visual order, as HarfBuzz gives them
};

struct ShapedParagraph {
    int start = 0;  // characters [start, end), without the line break
    int end = 0;
    std::uint8_t baseLevel = 0;
    std::vector<ShapedRun> runs;  // in logical order
};

struct ShapedText {
    enum CharFlag : std::uint8_t {
        ClusterStart = 1,  // the first character of a shaped cluster
        BreakBefore = 2,   // a line may start at this character
        Space = 4,         // whitespace: not counted at a line's end
        SplitBefore = 8,   // a word too wide for its box may be split here
    };

    RichText rich;
    std::vector<ShapedParagraph> paragraphs;
    std::vector<float> advance;         // per character: ems its cluster adds (on the cluster's first)
    std::vector<std::uint8_t> flags;    // per character: CharFlag bits
    const Font* baseFont = nullptr;     // the settings' face; null when no font could be opened

    // The shaped text for these settings, from the cache when it was shaped before.
    static std::shared_ptr<const ShapedText> Get(std::string_view utf8, const TextSettings& settings);
    // Shapes without the cache.
    static std::shared_ptr<const ShapedText> Shape(std::string_view utf8, const TextSettings& settings);
    static void ClearCache();

    // The ellipsis "…" (or "..." where the face lacks it) shaped in `font`, in ems.
    static const std::vector<ShapedGlyph>& Ellipsis(const Font* font);
};

} // namespace engine
