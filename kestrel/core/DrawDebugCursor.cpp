#include "kestrel/core/DrawDebugCursor.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/RuntimeTextures.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "kestrel/core/TextureUtility.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(DrawDebugCursor);

void DrawDebugCursor::Awake() {
    _screenSizeFactor = static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
    if (engine::RuntimeTextures::Find(kTextureName) == nullptr) {
        engine::RuntimeTextures::Set(kTextureName, TextureUtility::CreateCircleTexture(256, engine::Color::White()));
    }
    // Its own canvas over every other one, holding one picture per spot.
    engine::GameObject* layer = engine::GameObject::Create("DebugCursorLayer", gameObject()->scene());
    layer->transform()->SetParent(transform(), false);
    auto* canvas = layer->AddComponent<engine::ui::Canvas>();
    canvas->SetSortingOrder(32767);
    for (int i = 0; i < CURSOR_LIMIT; ++i) {
        engine::GameObject* spot = engine::GameObject::Create("Spot", gameObject()->scene());
        spot->transform()->SetParent(layer->transform(), false);
        auto* rect = spot->AddComponent<engine::ui::RectTransform>();
        rect->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
        auto* image = spot->AddComponent<engine::ui::RawImage>();
        image->SetTexture(kTextureName);
        image->SetRaycastTarget(false);
        _spots[static_cast<std::size_t>(i)] = image;
    }
    engine::Ref<DrawDebugCursor> self(this);
    _listener = engine::ui::Canvas::willRenderCanvases().Add([self] {
        if (DrawDebugCursor* cursor = self.get()) {
            cursor->Show();
        }
    });
}

void DrawDebugCursor::OnDestroy() {
    if (_listener != 0) {
        engine::ui::Canvas::willRenderCanvases().Remove(_listener);
        _listener = 0;
    }
}

void DrawDebugCursor::Draw(glm::vec2 position, const engine::Color& colour, float size) {
    if (_cursorCount >= CURSOR_LIMIT) {
        return;
    }
    const float side = _screenSizeFactor * size;
    const float screenHeight = static_cast<float>(engine::Screen::height());
    _cursorRects[static_cast<std::size_t>(_cursorCount)] =
        engine::Rect(position.x - side / 2.0f, (screenHeight - position.y) - side / 2.0f, side, side);
    _cursorColors[static_cast<std::size_t>(_cursorCount)] = colour;
    ++_cursorCount;
}

void DrawDebugCursor::Show() {
    const float screenHeight = static_cast<float>(engine::Screen::height());
    for (int i = 0; i < CURSOR_LIMIT; ++i) {
        engine::ui::RawImage* spot = _spots[static_cast<std::size_t>(i)].get();
        if (spot == nullptr) {
            continue;
        }
        engine::ui::RectTransform* rect = spot->rectTransform();
        if (i < _cursorCount) {
            const engine::Rect& r = _cursorRects[static_cast<std::size_t>(i)];
            // Queued from the top, drawn from the bottom.
            rect->SetAnchoredPosition({r.x, screenHeight - r.y - r.height});
            rect->SetSizeDelta({r.width, r.height});
            spot->SetColor(_cursorColors[static_cast<std::size_t>(i)]);
        } else {
            rect->SetSizeDelta({0, 0});
        }
    }
    _cursorCount = 0;
}

} // namespace kestrel
