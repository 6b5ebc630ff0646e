#pragma once
// Where the renderer finds the pixels of glyph atlas pages: the text
// component installs the atlas as the source when it first draws, so the
// renderer needs nothing of the text library.
#include <cstdint>
#include <functional>

namespace engine::ui {

struct GlyphPageView {
    // pageSize * pageSize coverage bytes, rows from the top; null when the page does not exist.
    const std::uint8_t* pixels = nullptr;
    int size = 0;
    std::uint64_t revision = 0;
};

class GlyphPages {
public:
    using Source = std::function<GlyphPageView(int page)>;
    static void SetSource(Source source);
    static GlyphPageView View(int page);
};

} // namespace engine::ui
