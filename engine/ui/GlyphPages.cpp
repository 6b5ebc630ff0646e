#include "engine/ui/GlyphPages.h"

#include <utility>

namespace engine::ui {

namespace {

GlyphPages::Source& TheSource() {
    static GlyphPages::Source source;
    return source;
}

} // namespace

void GlyphPages::SetSource(Source source) { TheSource() = std::move(source); }

GlyphPageView GlyphPages::View(int page) {
    const Source& source = TheSource();
    return source ? source(page) : GlyphPageView{};
}

} // namespace engine::ui
