#include "engine/text/Font.h"

#include "engine/core/Debug.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>

namespace engine {

std::unique_ptr<Font> Font::Load(FT_LibraryRec_* library, const std::string& path, int id) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (blob == nullptr) {
        Debug::LogError("Font: cannot read " + path);
        return nullptr;
    }
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    const unsigned int upem = hb_face_get_upem(face);
    if (hb_face_get_glyph_count(face) == 0 || upem == 0) {
        hb_face_destroy(face);
        Debug::LogError("Font: " + path + " is not a font file");
        return nullptr;
    }
    FT_Face ftFace = nullptr;
    if (library == nullptr || FT_New_Face(library, path.c_str(), 0, &ftFace) != 0) {
        hb_face_destroy(face);
        Debug::LogError("Font: FreeType cannot open " + path);
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->_id = id;
    font->_path = path;
    font->_hbFont = hb_font_create(face);
    hb_face_destroy(face);
    font->_face = ftFace;
    font->_unitsPerEm = static_cast<int>(upem);
    hb_font_set_scale(font->_hbFont, font->_unitsPerEm, font->_unitsPerEm);

    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(font->_hbFont, &extents)) {
        const float em = static_cast<float>(upem);
        font->_ascender = static_cast<float>(extents.ascender) / em;
        font->_descender = static_cast<float>(extents.descender) / em;
        font->_lineGap = static_cast<float>(extents.line_gap) / em;
    }
    return font;
}

Font::~Font() {
    if (_hbFont != nullptr) {
        hb_font_destroy(_hbFont);
    }
    if (_face != nullptr) {
        FT_Done_Face(_face);
    }
}

bool Font::HasGlyph(char32_t codepoint) const { return GlyphFor(codepoint) != 0; }

std::uint32_t Font::GlyphFor(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(_hbFont, codepoint, &glyph)) {
        return 0;
    }
    return glyph;
}

bool Font::Rasterise(std::uint32_t glyph, int size26_6, GlyphBitmap& out) const {
    out = GlyphBitmap{};
    if (_face == nullptr || size26_6 <= 0) {
        return false;
    }
    if (_faceSize26_6 != size26_6) {
        if (FT_Set_Char_Size(_face, 0, size26_6, 72, 72) != 0) {
            return false;
        }
        _faceSize26_6 = size26_6;
    }
    // Light hinting moves points vertically only, so the horizontal placement HarfBuzz gave holds.
    if (FT_Load_Glyph(_face, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) {
        return false;
    }
    if (FT_Render_Glyph(_face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = _face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.width > 0) {
        return false;
    }
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = _face->glyph->bitmap_left;
    out.top = _face->glyph->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(src, src + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
    return true;
}

} // namespace engine
