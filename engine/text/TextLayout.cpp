#include "engine/text/TextLayout.h"

#include "engine/core/Debug.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/ShapedText.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kSmallestSize = 1.0f;
constexpr float kLargestSize = 400.0f;  // a glyph of this size still fits one atlas page
constexpr float kFitSlack = 0.01f;      // rounding noise a fit test forgives
constexpr int kSizeSteps = 4;           // automatic sizes are searched on a quarter-pixel grid

float ClampSize(float size) { return std::clamp(size, kSmallestSize, kLargestSize); }

float SanitizedSize(float size, float fallback, const char* what) {
    if (std::isfinite(size) && size > 0.0f) {
        return ClampSize(size);
    }
    Debug::LogWarning(std::string("Text: ") + what + " " + std::to_string(size) +
                      " is not a positive size; using " + std::to_string(fallback));
    return fallback;
}

struct Line {
    int paragraph = 0;
    int start = 0;       // characters [start, end) including trailing spaces
    int end = 0;
    int visibleEnd = 0;  // end without the trailing spaces (or cut by the overflow mode)
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float gap = 0.0f;
    bool ellipsis = false;
    const Font* ellipsisFont = nullptr;
    float ellipsisSize = 0.0f;
    float ellipsisWidth = 0.0f;
    std::uint16_t ellipsisStyle = 0;

    float height() const { return ascent + descent + gap; }
};

struct Measured {
    std::vector<Line> lines;
    float width = 0.0f;
    float height = 0.0f;
    bool forcedBreak = false;  // a word was split because it was wider than the box
};

// A shaped text at one size: pixel advances and the line breaking over them.
class SizedText {
public:
    SizedText(const ShapedText& text, float baseSize, float lineSpacing)
        : _text(text), _baseSize(baseSize), _lineSpacing(lineSpacing) {
        const std::size_t length = text.rich.text.size();
        _sizes.resize(length);
        _prefix.assign(length + 1, 0.0f);
        for (std::size_t k = 0; k < length; ++k) {
            _sizes[k] = ClampSize(text.rich.styles[text.rich.style[k]].SizeFor(baseSize));
            _prefix[k + 1] = _prefix[k] + text.advance[k] * _sizes[k];
        }
    }

    float baseSize() const { return _baseSize; }
    float SizeAt(int index) const { return _sizes[static_cast<std::size_t>(index)]; }
    float RunSize(const ShapedRun& run) const { return ClampSize(_text.rich.styles[run.style].SizeFor(_baseSize)); }

    int TrimEnd(int start, int end) const {
        while (end > start && (_text.flags[static_cast<std::size_t>(end - 1)] & ShapedText::Space)) {
            --end;
        }
        return end;
    }
    float Width(int start, int end) const {
        return _prefix[static_cast<std::size_t>(end)] - _prefix[static_cast<std::size_t>(start)];
    }
    float VisibleWidth(int start, int end) const { return Width(start, TrimEnd(start, end)); }
    bool IsClusterStart(int index) const {
        return index >= static_cast<int>(_text.flags.size()) ||
               (_text.flags[static_cast<std::size_t>(index)] & ShapedText::ClusterStart);
    }

    Measured Break(float maxWidth) const {
        Measured measured;
        for (std::size_t p = 0; p < _text.paragraphs.size(); ++p) {
            BreakParagraph(static_cast<int>(p), maxWidth, measured);
        }
        Finish(measured);
        return measured;
    }

    void Finish(Measured& measured) const {
        measured.width = 0.0f;
        measured.height = 0.0f;
        for (std::size_t k = 0; k < measured.lines.size(); ++k) {
            const Line& line = measured.lines[k];
            measured.width = std::max(measured.width, line.width + (line.ellipsis ? line.ellipsisWidth : 0.0f));
            measured.height += k + 1 < measured.lines.size() ? line.height() * _lineSpacing : line.height();
        }
    }

    // The latest point of `line` at which it can end so that what is left, plus `reserve`, fits.
    int CutToFit(const Line& line, float maxWidth, float reserve) const {
        int best = line.start;
        for (int q = line.start + 1; q <= line.visibleEnd; ++q) {
            if (!IsClusterStart(q) && q != line.visibleEnd) {
                continue;
            }
            if (VisibleWidth(line.start, q) + reserve > maxWidth + kFitSlack) {
                break;
            }
            best = TrimEnd(line.start, q);
        }
        return best;
    }

    void SetMetrics(Line& line) const {
        const ShapedParagraph& paragraph = _text.paragraphs[static_cast<std::size_t>(line.paragraph)];
        const int to = line.visibleEnd > line.start ? line.visibleEnd : line.end;
        bool any = false;
        for (const ShapedRun& run : paragraph.runs) {
            if (run.end <= line.start || run.start >= to || run.font == nullptr) {
                continue;
            }
            const float size = RunSize(run);
            line.ascent = std::max(line.ascent, run.font->ascender() * size);
            line.descent = std::max(line.descent, -run.font->descender() * size);
            line.gap = std::max(line.gap, run.font->lineGap() * size);
            any = true;
        }
        if (!any) {
            const Font* font = _text.baseFont;
            line.ascent = font != nullptr ? font->ascender() * _baseSize : 0.8f * _baseSize;
            line.descent = font != nullptr ? -font->descender() * _baseSize : 0.2f * _baseSize;
            line.gap = font != nullptr ? font->lineGap() * _baseSize : 0.0f;
        }
    }

private:
    void AddLine(int paragraph, int start, int end, Measured& measured) const {
        Line line;
        line.paragraph = paragraph;
        line.start = start;
        line.end = end;
        line.visibleEnd = TrimEnd(start, end);
        line.width = Width(start, line.visibleEnd);
        SetMetrics(line);
        measured.lines.push_back(line);
    }

    int NextBreak(int from, int end) const {
        for (int k = from + 1; k < end; ++k) {
            if (_text.flags[static_cast<std::size_t>(k)] & ShapedText::BreakBefore) {
                return k;
            }
        }
        return end;
    }

    void BreakParagraph(int index, float maxWidth, Measured& measured) const {
        const ShapedParagraph& paragraph = _text.paragraphs[static_cast<std::size_t>(index)];
        const int end = paragraph.end;
        if (maxWidth <= 0.0f || paragraph.start == end) {
            AddLine(index, paragraph.start, end, measured);
            return;
        }
        int lineStart = paragraph.start;
        int segmentStart = paragraph.start;
        while (segmentStart < end) {
            const int segmentEnd = NextBreak(segmentStart, end);
            if (VisibleWidth(lineStart, segmentEnd) <= maxWidth + kFitSlack) {
                segmentStart = segmentEnd;
                continue;
            }
            if (segmentStart > lineStart) {
                AddLine(index, lineStart, segmentStart, measured);
                lineStart = segmentStart;
                continue;
            }
            // One word wider than the box: split it between clusters, at least one per line.
            int cut = -1;
            for (int q = lineStart + 1; q < segmentEnd; ++q) {
                if (!(_text.flags[static_cast<std::size_t>(q)] & ShapedText::SplitBefore)) {
                    continue;
                }
                if (VisibleWidth(lineStart, q) > maxWidth + kFitSlack) {
                    if (cut < 0) {
                        cut = q;
                    }
                    break;
                }
                cut = q;
            }
            if (cut < 0) {
                cut = segmentEnd;
            }
            measured.forcedBreak = true;
            AddLine(index, lineStart, cut, measured);
            lineStart = cut;
            segmentStart = cut;
        }
        if (lineStart < end || measured.lines.empty() || measured.lines.back().paragraph != index) {
            AddLine(index, lineStart, end, measured);
        }
    }

    const ShapedText& _text;
    float _baseSize;
    float _lineSpacing;
    std::vector<float> _sizes;
    std::vector<float> _prefix;
};

bool Fits(const Measured& measured, glm::vec2 box) {
    if (measured.forcedBreak) {
        return false;
    }
    if (box.y > 0.0f && measured.height > box.y + kFitSlack) {
        return false;
    }
    return !(box.x > 0.0f && measured.width > box.x + kFitSlack);
}

float WrapWidth(const TextSettings& settings, float boxWidth) { return settings.wrap && boxWidth > 0.0f ? boxWidth : 0.0f; }

// The largest size on the search grid within [minSize, maxSize] whose layout fits the box.
float FitSize(const ShapedText& shaped, const TextSettings& settings, float minSize, float maxSize, float lineSpacing,
              glm::vec2 box) {
    const auto fitsAt = [&](float size) {
        const SizedText sized(shaped, size, lineSpacing);
        return Fits(sized.Break(WrapWidth(settings, box.x)), box);
    };
    if (fitsAt(maxSize)) {
        return maxSize;
    }
    int low = static_cast<int>(std::ceil(minSize * kSizeSteps));
    int high = static_cast<int>(std::floor(maxSize * kSizeSteps));
    if (low >= high || !fitsAt(static_cast<float>(low) / kSizeSteps)) {
        return minSize;
    }
    while (high - low > 1) {  // fits at low, not at high
        const int middle = low + (high - low) / 2;
        if (fitsAt(static_cast<float>(middle) / kSizeSteps)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return static_cast<float>(low) / kSizeSteps;
}

struct Piece {
    const ShapedRun* run = nullptr;  // null: the ellipsis
    int start = 0;
    int end = 0;
    int level = 0;
};

// Rule L2 of the bidirectional algorithm over whole pieces: from the highest level down to the
// lowest odd one, every stretch at that level or above is reversed.
void ReorderVisually(std::vector<Piece>& pieces) {
    if (pieces.empty()) {
        return;
    }
    int highest = 0;
    int lowest = 255;
    for (const Piece& piece : pieces) {
        highest = std::max(highest, piece.level);
        lowest = std::min(lowest, piece.level);
    }
    const int lowestOdd = (lowest % 2 == 1) ? lowest : lowest + 1;
    for (int level = highest; level >= lowestOdd; --level) {
        std::size_t k = 0;
        while (k < pieces.size()) {
            if (pieces[k].level < level) {
                ++k;
                continue;
            }
            std::size_t stretchEnd = k;
            while (stretchEnd < pieces.size() && pieces[stretchEnd].level >= level) {
                ++stretchEnd;
            }
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(k), pieces.begin() + static_cast<std::ptrdiff_t>(stretchEnd));
            k = stretchEnd;
        }
    }
}

class QuadWriter {
public:
    QuadWriter(const ShapedText& text, const SizedText& sized, const TextSettings& settings, TextLayoutResult& result)
        : _text(text), _sized(sized), _settings(settings), _result(result), _atlas(GlyphAtlas::Get()) {}

    void Glyph(const ShapedGlyph& glyph, const Font* font, float size, std::uint16_t styleIndex, float penX, float baseline) {
        const RichTextStyle& style = _text.rich.styles[styleIndex];
        const Color color = style.hasColor ? style.color : _settings.color;
        const int source = glyph.cluster >= 0 ? _text.rich.source[static_cast<std::size_t>(glyph.cluster)] : -1;
        if (glyph.sprite) {
            GlyphQuad quad;
            const float left = std::round(penX);
            const float top = std::round(baseline - kSpriteRise * size);
            quad.min = {left, top};
            quad.max = {left + size, top + size};
            quad.uvMin = {0.0f, 0.0f};
            quad.uvMax = {1.0f, 1.0f};
            quad.color = Color::White().WithAlpha(color.a);
            quad.atlasPage = -1;
            quad.sprite = style.sprite;
            quad.sourceIndex = source;
            _result.quads.push_back(std::move(quad));
            return;
        }
        if (font == nullptr) {
            return;
        }
        const AtlasGlyph& placed = _atlas.Glyph(*font, glyph.glyph, static_cast<int>(std::lround(size * 64.0f)));
        if (placed.page < 0) {
            return;
        }
        GlyphQuad quad;
        const glm::vec2 origin(std::round(penX + glyph.offsetX * size), std::round(baseline - glyph.offsetY * size));
        quad.min = origin + glm::vec2(placed.bearing);
        quad.max = quad.min + glm::vec2(placed.size);
        const float page = static_cast<float>(_atlas.pageSize());
        quad.uvMin = glm::vec2(placed.position) / page;
        quad.uvMax = glm::vec2(placed.position + placed.size) / page;
        quad.color = color;
        quad.atlasPage = placed.page;
        quad.sourceIndex = source;
        _result.quads.push_back(std::move(quad));
    }

    // Writes one line's glyphs left to right from `left`, pieces in visual order.
    void LineGlyphs(const Line& line, float left, float baseline) {
        const ShapedParagraph& paragraph = _text.paragraphs[static_cast<std::size_t>(line.paragraph)];
        _pieces.clear();
        for (const ShapedRun& run : paragraph.runs) {
            const int start = std::max(run.start, line.start);
            const int end = std::min(run.end, line.visibleEnd);
            if (start < end) {
                _pieces.push_back({&run, start, end, run.level});
            }
        }
        if (line.ellipsis) {
            _pieces.push_back({nullptr, 0, 0, paragraph.baseLevel});
        }
        ReorderVisually(_pieces);
        float penX = left;
        for (const Piece& piece : _pieces) {
            if (piece.run == nullptr) {
                for (const ShapedGlyph& glyph : ShapedText::Ellipsis(line.ellipsisFont)) {
                    Glyph(glyph, line.ellipsisFont, line.ellipsisSize, line.ellipsisStyle, penX, baseline);
                    penX += glyph.advance * line.ellipsisSize;
                }
                continue;
            }
            const float size = _sized.RunSize(*piece.run);
            for (const ShapedGlyph& glyph : piece.run->glyphs) {
                if (glyph.cluster < piece.start || glyph.cluster >= piece.end) {
                    continue;
                }
                const std::uint16_t style = _text.rich.style[static_cast<std::size_t>(glyph.cluster)];
                Glyph(glyph, piece.run->font, size, style, penX, baseline);
                penX += glyph.advance * size;
            }
        }
    }

private:
    static constexpr float kSpriteRise = 0.85f;  // the top of an inline sprite above the baseline, in ems

    const ShapedText& _text;
    const SizedText& _sized;
    const TextSettings& _settings;
    TextLayoutResult& _result;
    GlyphAtlas& _atlas;
    std::vector<Piece> _pieces;
};

// Gives the last shown line an ellipsis, cut back so that it and the ellipsis fit.
void AddEllipsis(const ShapedText& shaped, const SizedText& sized, Line& line, float maxWidth) {
    const int last = line.visibleEnd > line.start ? line.visibleEnd - 1 : line.start;
    const bool hasCharacter = last < static_cast<int>(shaped.rich.text.size()) && line.end > line.start;
    line.ellipsisStyle = hasCharacter ? shaped.rich.style[static_cast<std::size_t>(last)] : 0;
    line.ellipsisSize = hasCharacter ? sized.SizeAt(last) : sized.baseSize();
    line.ellipsisFont = shaped.baseFont;
    if (hasCharacter) {
        const ShapedParagraph& paragraph = shaped.paragraphs[static_cast<std::size_t>(line.paragraph)];
        for (const ShapedRun& run : paragraph.runs) {
            if (last >= run.start && last < run.end && run.font != nullptr) {
                line.ellipsisFont = run.font;
            }
        }
    }
    line.ellipsisWidth = 0.0f;
    for (const ShapedGlyph& glyph : ShapedText::Ellipsis(line.ellipsisFont)) {
        line.ellipsisWidth += glyph.advance * line.ellipsisSize;
    }
    line.ellipsis = true;
    if (maxWidth > 0.0f) {
        line.visibleEnd = sized.CutToFit(line, maxWidth, line.ellipsisWidth);
        line.width = sized.Width(line.start, line.visibleEnd);
    }
}

// Applies the overflow mode; true when something was dropped or cut.
bool ApplyOverflow(const ShapedText& shaped, const SizedText& sized, TextOverflow overflow, float lineSpacing, glm::vec2 box,
                   Measured& measured) {
    if (overflow == TextOverflow::Overflow || measured.lines.empty()) {
        return false;
    }
    bool cut = false;
    if (box.y > 0.0f) {
        // The first line always stays: a box too low for one line still shows it.
        std::size_t keep = 0;
        float lineTop = 0.0f;
        for (const Line& line : measured.lines) {
            if (keep > 0 && lineTop + line.height() > box.y + kFitSlack) {
                break;
            }
            ++keep;
            lineTop += line.height() * lineSpacing;
        }
        if (keep < measured.lines.size()) {
            measured.lines.resize(keep);
            cut = true;
            if (overflow == TextOverflow::Ellipsis) {
                AddEllipsis(shaped, sized, measured.lines.back(), box.x);
            }
        }
    }
    if (box.x > 0.0f) {
        for (Line& line : measured.lines) {
            if (line.width + (line.ellipsis ? line.ellipsisWidth : 0.0f) <= box.x + kFitSlack) {
                continue;
            }
            cut = true;
            if (overflow == TextOverflow::Ellipsis) {
                AddEllipsis(shaped, sized, line, box.x);
            } else {
                line.visibleEnd = sized.CutToFit(line, box.x, 0.0f);
                line.width = sized.Width(line.start, line.visibleEnd);
            }
        }
    }
    if (cut) {
        sized.Finish(measured);
    }
    return cut;
}

struct Sizes {
    float base = 24.0f;
    float lineSpacing = 1.0f;
};

Sizes ChooseSizes(const ShapedText& shaped, const TextSettings& settings, glm::vec2 box, bool preferred) {
    Sizes sizes;
    sizes.lineSpacing = std::isfinite(settings.lineSpacing) ? std::max(0.0f, settings.lineSpacing) : 1.0f;
    if (!settings.autoSize) {
        sizes.base = SanitizedSize(settings.fontSize, 24.0f, "font size");
        return sizes;
    }
    float minSize = SanitizedSize(settings.minSize, 10.0f, "smallest automatic size");
    const float maxSize = std::max(minSize, SanitizedSize(settings.maxSize, 72.0f, "largest automatic size"));
    minSize = std::min(minSize, maxSize);
    if (preferred || (box.x <= 0.0f && box.y <= 0.0f)) {
        sizes.base = maxSize;
        return sizes;
    }
    sizes.base = FitSize(shaped, settings, minSize, maxSize, sizes.lineSpacing, box);
    return sizes;
}

glm::vec2 Sanitized(glm::vec2 box) {
    return {std::isfinite(box.x) ? box.x : 0.0f, std::isfinite(box.y) ? box.y : 0.0f};
}

} // namespace

TextLayoutResult LayoutText(std::string_view utf8, const TextSettings& settings, glm::vec2 box) {
    TextLayoutResult result;
    box = Sanitized(box);
    const std::shared_ptr<const ShapedText> shaped = ShapedText::Get(utf8, settings);
    const Sizes sizes = ChooseSizes(*shaped, settings, box, false);
    result.fontSize = sizes.base;
    if (shaped->rich.text.empty()) {
        return result;
    }
    const SizedText sized(*shaped, sizes.base, sizes.lineSpacing);
    Measured measured = sized.Break(WrapWidth(settings, box.x));
    result.truncated = ApplyOverflow(*shaped, sized, settings.overflow, sizes.lineSpacing, box, measured);

    const float areaWidth = box.x > 0.0f ? box.x : measured.width;
    const float areaHeight = box.y > 0.0f ? box.y : measured.height;
    float top = 0.0f;
    if (settings.verticalAlignment == TextVerticalAlignment::Middle) {
        top = (areaHeight - measured.height) * 0.5f;
    } else if (settings.verticalAlignment == TextVerticalAlignment::Bottom) {
        top = areaHeight - measured.height;
    }

    QuadWriter writer(*shaped, sized, settings, result);
    const int textLength = static_cast<int>(shaped->rich.text.size());
    const auto sourceOf = [&](int index) {
        return index < textLength ? shaped->rich.source[static_cast<std::size_t>(index)] : static_cast<int>(utf8.size());
    };
    float lineTop = top;
    for (const Line& line : measured.lines) {
        const float width = line.width + (line.ellipsis ? line.ellipsisWidth : 0.0f);
        float left = 0.0f;
        if (settings.alignment == TextAlignment::Center) {
            left = (areaWidth - width) * 0.5f;
        } else if (settings.alignment == TextAlignment::Right) {
            left = areaWidth - width;
        }
        const float baseline = std::round(lineTop + line.ascent);
        const std::size_t firstQuad = result.quads.size();
        writer.LineGlyphs(line, left, baseline);
        for (std::size_t k = firstQuad; k < result.quads.size(); ++k) {
            result.quads[k].line = static_cast<int>(result.lines.size());
        }

        TextLine shown;
        shown.sourceStart = sourceOf(line.start);
        shown.sourceEnd = std::max(shown.sourceStart, sourceOf(line.visibleEnd));
        shown.left = left;
        shown.width = width;
        shown.top = lineTop;
        shown.baseline = baseline;
        shown.rightToLeft = shaped->paragraphs[static_cast<std::size_t>(line.paragraph)].baseLevel & 1;
        result.lines.push_back(shown);
        lineTop += line.height() * sizes.lineSpacing;
    }
    result.lineCount = static_cast<int>(measured.lines.size());
    result.size = {measured.width, measured.height};
    return result;
}

glm::vec2 PreferredTextSize(std::string_view utf8, const TextSettings& settings, float maxWidth) {
    const std::shared_ptr<const ShapedText> shaped = ShapedText::Get(utf8, settings);
    if (shaped->rich.text.empty()) {
        return {0.0f, 0.0f};
    }
    const Sizes sizes = ChooseSizes(*shaped, settings, {0.0f, 0.0f}, true);
    const SizedText sized(*shaped, sizes.base, sizes.lineSpacing);
    const float wrapWidth = settings.wrap && std::isfinite(maxWidth) && maxWidth > 0.0f ? maxWidth : 0.0f;
    const Measured measured = sized.Break(wrapWidth);
    return {measured.width, measured.height};
}

} // namespace engine
