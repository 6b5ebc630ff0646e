#include "engine/text/GlyphAtlas.h"

#include "engine/core/Debug.h"
#include "engine/text/Font.h"

#include <algorithm>

namespace engine {

namespace {
// Empty pixels around every glyph, so filtered sampling never bleeds a neighbour in.
constexpr int kPadding = 1;
} // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const Key& key) const {
    std::size_t hash = static_cast<std::size_t>(key.font) * 0x9E3779B97F4A7C15ull;
    hash ^= static_cast<std::size_t>(key.glyph) + 0x7F4A7C15u + (hash << 6) + (hash >> 2);
    hash ^= static_cast<std::size_t>(key.size) + 0x165667B1u + (hash << 6) + (hash >> 2);
    return hash;
}

GlyphAtlas& GlyphAtlas::Get() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas(int pageSize) : _pageSize(std::max(pageSize, 64)) {}

const std::uint8_t* GlyphAtlas::pageData(int page) const {
    if (page < 0 || page >= pageCount()) {
        return nullptr;
    }
    return _pages[static_cast<std::size_t>(page)].pixels.data();
}

std::uint64_t GlyphAtlas::pageRevision(int page) const {
    if (page < 0 || page >= pageCount()) {
        return 0;
    }
    return _pages[static_cast<std::size_t>(page)].revision;
}

void GlyphAtlas::Clear() {
    _pages.clear();
    _glyphs.clear();
}

bool GlyphAtlas::PlaceInPage(Page& page, int width, int height, glm::ivec2& position) {
    // A shelf takes glyphs up to its own height and no shorter than three quarters of it,
    // so small glyphs do not waste tall rows.
    for (Shelf& shelf : page.shelves) {
        if (height <= shelf.height && height * 4 >= shelf.height * 3 && shelf.x + width <= _pageSize) {
            position = {shelf.x, shelf.y};
            shelf.x += width;
            return true;
        }
    }
    if (page.usedHeight + height > _pageSize) {
        return false;
    }
    Shelf shelf;
    shelf.y = page.usedHeight;
    shelf.height = height;
    shelf.x = width;
    page.usedHeight += height;
    page.shelves.push_back(shelf);
    position = {0, shelf.y};
    return true;
}

bool GlyphAtlas::Place(int width, int height, int& page, glm::ivec2& position) {
    if (width > _pageSize || height > _pageSize) {
        return false;
    }
    for (int index = 0; index < pageCount(); ++index) {
        if (PlaceInPage(_pages[static_cast<std::size_t>(index)], width, height, position)) {
            page = index;
            return true;
        }
    }
    Page fresh;
    fresh.pixels.assign(static_cast<std::size_t>(_pageSize) * static_cast<std::size_t>(_pageSize), 0);
    _pages.push_back(std::move(fresh));
    page = pageCount() - 1;
    return PlaceInPage(_pages.back(), width, height, position);
}

const AtlasGlyph& GlyphAtlas::Glyph(const Font& font, std::uint32_t glyph, int size26_6) {
    const Key key{font.id(), glyph, size26_6};
    auto found = _glyphs.find(key);
    if (found != _glyphs.end()) {
        return found->second;
    }
    AtlasGlyph entry;
    GlyphBitmap bitmap;
    ++_rasterised;
    if (font.Rasterise(glyph, size26_6, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
        int page = -1;
        glm::ivec2 cell{0};
        if (Place(bitmap.width + 2 * kPadding, bitmap.height + 2 * kPadding, page, cell)) {
            Page& target = _pages[static_cast<std::size_t>(page)];
            const glm::ivec2 origin = cell + glm::ivec2(kPadding);
            for (int row = 0; row < bitmap.height; ++row) {
                const std::uint8_t* src = bitmap.coverage.data() + static_cast<std::ptrdiff_t>(row) * bitmap.width;
                std::uint8_t* dst = target.pixels.data() +
                                    static_cast<std::ptrdiff_t>(origin.y + row) * _pageSize + origin.x;
                std::copy(src, src + bitmap.width, dst);
            }
            target.revision = _nextRevision++;
            entry.page = page;
            entry.position = origin;
            entry.size = {bitmap.width, bitmap.height};
            entry.bearing = {bitmap.left, -bitmap.top};
        } else {
            Debug::LogWarning("GlyphAtlas: a glyph of " + std::to_string(bitmap.width) + "x" +
                              std::to_string(bitmap.height) + " px does not fit an atlas page; it is not drawn");
        }
    }
    return _glyphs.emplace(key, entry).first->second;
}

} // namespace engine
