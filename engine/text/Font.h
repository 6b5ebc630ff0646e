#pragma once
// One font file, opened twice over the same bytes: by HarfBuzz for shaping (in font units, so a
// shaped text serves every size) and by FreeType for rasterising glyphs by index.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_font_t;
struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

// A rasterised glyph: 8-bit coverage rows, and the offset of its top-left pixel from the pen
// position on the baseline (x right, y up, as FreeType gives it).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    // nullptr, logged, when the file cannot be read as a font.
    static std::unique_ptr<Font> Load(FT_LibraryRec_* library, const std::string& path, int id);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int id() const { return _id; }
    const std::string& path() const { return _path; }
    hb_font_t* hbFont() const { return _hbFont; }
    int unitsPerEm() const { return _unitsPerEm; }
    // Vertical metrics as fractions of the em; descender is negative.
    float ascender() const { return _ascender; }
    float descender() const { return _descender; }
    float lineGap() const { return _lineGap; }

    bool HasGlyph(char32_t codepoint) const;
    // Glyph index of a code point, 0 when the font has none.
    std::uint32_t GlyphFor(char32_t codepoint) const;
    // Renders glyph `glyph` at `size26_6` pixels per em (26.6 fixed point); false when FreeType fails.
    bool Rasterise(std::uint32_t glyph, int size26_6, GlyphBitmap& out) const;

private:
    Font() = default;

    int _id = 0;
    std::string _path;
    hb_font_t* _hbFont = nullptr;
    FT_FaceRec_* _face = nullptr;
    int _unitsPerEm = 1000;
    float _ascender = 0.8f;
    float _descender = -0.2f;
    float _lineGap = 0.0f;
    mutable int _faceSize26_6 = 0;
};

} // namespace engine
