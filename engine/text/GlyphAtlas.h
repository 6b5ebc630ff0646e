#pragma once
// The glyph atlas: square pages of 8-bit coverage that glyphs are rasterised into on first use
// and found again by (font, glyph, size) afterwards. Each page carries a revision that changes
// whenever its bytes do, so a renderer uploads a page again only when it changed. Revisions are
// never reused, not even after Clear. Main thread only.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Font;

// Where a glyph sits in the atlas. An empty glyph (a space) has page -1 and no pixels.
struct AtlasGlyph {
    int page = -1;
    glm::ivec2 position{0};  // top-left pixel in the page
    glm::ivec2 size{0};
    glm::ivec2 bearing{0};   // top-left pixel relative to the pen on the baseline, y down
};

class GlyphAtlas {
public:
    static constexpr int kDefaultPageSize = 1024;

    static GlyphAtlas& Get();
    explicit GlyphAtlas(int pageSize = kDefaultPageSize);

    int pageCount() const { return static_cast<int>(_pages.size()); }
    int pageSize() const { return _pageSize; }
    // pageSize^2 coverage bytes, row by row from the top; nullptr for a page that does not exist.
    const std::uint8_t* pageData(int page) const;
    // 0 for a page that does not exist.
    std::uint64_t pageRevision(int page) const;

    // The glyph at `size26_6` pixels per em (26.6 fixed point), rasterised now if it is not
    // in the atlas yet. A glyph that fails to rasterise or cannot fit a page reads as empty.
    const AtlasGlyph& Glyph(const Font& font, std::uint32_t glyph, int size26_6);

    int glyphCount() const { return static_cast<int>(_glyphs.size()); }
    // How many glyphs have been rasterised since the atlas was made.
    std::uint64_t rasterisedCount() const { return _rasterised; }
    // Drops every page and glyph (tools and benchmarks).
    void Clear();

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    struct Page {
        std::vector<std::uint8_t> pixels;
        std::vector<Shelf> shelves;
        int usedHeight = 0;
        std::uint64_t revision = 0;
    };
    struct Key {
        int font;
        std::uint32_t glyph;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    bool Place(int width, int height, int& page, glm::ivec2& position);
    bool PlaceInPage(Page& page, int width, int height, glm::ivec2& position);

    int _pageSize;
    std::vector<Page> _pages;
    std::unordered_map<Key, AtlasGlyph, KeyHash> _glyphs;
    std::uint64_t _nextRevision = 1;
    std::uint64_t _rasterised = 0;
};

} // namespace engine
