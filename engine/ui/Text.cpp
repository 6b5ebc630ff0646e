#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/GlyphPages.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Text);

namespace {

void InstallAtlas() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    GlyphPages::SetSource([](int page) {
        const GlyphAtlas& atlas = GlyphAtlas::Get();
        GlyphPageView view;
        view.pixels = atlas.pageData(page);
        view.size = atlas.pageSize();
        view.revision = atlas.pageRevision(page);
        return view;
    });
}

template <typename E>
void EnumField(Archive& archive, const char* name, E& value, int count) {
    int raw = static_cast<int>(value);
    archive.Field(name, raw);
    if (!archive.IsReading()) {
        return;
    }
    if (raw < 0 || raw >= count) {
        Debug::LogError(archive.context() + ": text " + name + " " + std::to_string(raw) + " is not 0.." +
                        std::to_string(count - 1) + "; it stays as it was");
        return;
    }
    value = static_cast<E>(raw);
}

} // namespace

void Text::SetText(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        SetAllDirty();
    }
}

void Text::SetSettings(const TextSettings& settings) {
    _settings = settings;
    SetColor(settings.color);
    SetAllDirty();
}

void Text::SetFontSize(float size) {
    if (size > 0.0f && size != _settings.fontSize) {
        _settings.fontSize = size;
        SetAllDirty();
    }
}

void Text::SetAlignment(TextAlignment alignment) {
    if (alignment != _settings.alignment) {
        _settings.alignment = alignment;
        SetVerticesDirty();
    }
}

void Text::SetSpriteSheet(std::string sheet) {
    _spriteSheet = std::move(sheet);
    SetVerticesDirty();
}

TextSettings Text::CurrentSettings() const {
    TextSettings settings = _settings;
    settings.color = color();
    return settings;
}

const TextLayoutResult& Text::layoutResult() {
    const RectTransform* rect = rectTransform();
    const glm::vec2 box = rect != nullptr ? rect->rect().size() : glm::vec2(0.0f);
    if (_layoutVersion != version() || box != _layoutBox) {
        _layout = LayoutText(_text, CurrentSettings(), box);
        _layoutVersion = version();
        _layoutBox = box;
    }
    return _layout;
}

float Text::preferredWidth() const { return PreferredTextSize(_text, CurrentSettings(), 0.0f).x; }

float Text::preferredHeight() const {
    const RectTransform* rect = rectTransform();
    const float width = rect != nullptr ? rect->rect().width : 0.0f;
    return PreferredTextSize(_text, CurrentSettings(), width).y;
}

void Text::OnPopulateMesh(VertexHelper& mesh) {
    const RectTransform* rect = rectTransform();
    if (rect == nullptr || _text.empty()) {
        return;
    }
    InstallAtlas();
    const Rect r = rect->rect();
    const TextLayoutResult& layout = layoutResult();
    // One run per atlas page, then the sprites by sheet texture: glyphs rarely overlap, so order within a page is free.
    std::map<int, std::vector<const GlyphQuad*>> byPage;
    std::vector<std::pair<SpriteRef, const GlyphQuad*>> sprites;
    for (const GlyphQuad& quad : layout.quads) {
        if (quad.atlasPage >= 0) {
            byPage[quad.atlasPage].push_back(&quad);
        } else if (!quad.sprite.empty()) {
            const std::string name = quad.sprite.find('/') == std::string::npos ? _spriteSheet + "/" + quad.sprite : quad.sprite;
            if (SpriteRef sprite = SpriteSheet::Find(name)) {
                sprites.emplace_back(std::move(sprite), &quad);
            }
        }
    }
    auto place = [&](const GlyphQuad& quad, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color) {
        // Box pixels run from the top-left corner down; local space runs up from the pivot.
        const glm::vec2 lo(r.x + quad.min.x, r.yMax() - quad.max.y);
        const glm::vec2 hi(r.x + quad.max.x, r.yMax() - quad.min.y);
        const int first = mesh.currentVertCount();
        mesh.AddVert({lo.x, lo.y}, color, {uvMin.x, uvMax.y});
        mesh.AddVert({lo.x, hi.y}, color, {uvMin.x, uvMin.y});
        mesh.AddVert({hi.x, hi.y}, color, {uvMax.x, uvMin.y});
        mesh.AddVert({hi.x, lo.y}, color, {uvMax.x, uvMax.y});
        mesh.AddTriangle(first, first + 1, first + 2);
        mesh.AddTriangle(first + 2, first + 3, first);
    };
    for (const auto& [page, quads] : byPage) {
        UiTexture texture;
        texture.kind = UiTexture::Kind::GlyphPage;
        texture.page = page;
        mesh.SetTexture(texture);
        for (const GlyphQuad* quad : quads) {
            place(*quad, quad->uvMin, quad->uvMax, quad->color);
        }
    }
    for (const auto& [sprite, quad] : sprites) {
        UiTexture texture;
        texture.kind = UiTexture::Kind::Named;
        texture.name = sprite->texture;
        mesh.SetTexture(texture);
        // Sprite coordinates run up from the bottom of the sheet; place() expects them top-down.
        const glm::vec2 lo = sprite->uvMin();
        const glm::vec2 hi = sprite->uvMax();
        place(*quad, {lo.x, hi.y}, {hi.x, lo.y}, Color(1.0f, 1.0f, 1.0f, quad->color.a));
    }
}

void Text::Serialize(Archive& archive) {
    Graphic::Serialize(archive);
    archive.Field("text", _text);
    archive.Field("font", _settings.font);
    archive.Field("fontSize", _settings.fontSize);
    archive.Field("bold", _settings.bold);
    EnumField(archive, "alignment", _settings.alignment, 3);
    EnumField(archive, "verticalAlignment", _settings.verticalAlignment, 3);
    archive.Field("wrap", _settings.wrap);
    archive.Field("autoSize", _settings.autoSize);
    archive.Field("minSize", _settings.minSize);
    archive.Field("maxSize", _settings.maxSize);
    EnumField(archive, "overflow", _settings.overflow, 3);
    archive.Field("lineSpacing", _settings.lineSpacing);
    archive.Field("richText", _settings.richText);
    EnumField(archive, "direction", _settings.direction, 3);
    archive.Field("spriteSheet", _spriteSheet);
    if (archive.IsReading()) {
        if (!(_settings.fontSize > 0.0f)) {
            Debug::LogError(archive.context() + ": fontSize must be above 0; 24 is used");
            _settings.fontSize = 24.0f;
        }
        SetAllDirty();
    }
}

} // namespace engine::ui
