#pragma once
// Draws up to 20 round spots a frame over the whole interface (the virtual
// pointer's cursor): queued with Draw, shown just before the canvases are drawn,
// then the queue empties. The circle picture and the arrays are made once.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/Rect.h"

namespace engine::ui {
class RawImage;
}

namespace kestrel {

class DrawDebugCursor : public engine::Component {
public:
    static constexpr int CURSOR_LIMIT = 20;
    static constexpr const char* kTextureName = "DrawDebugCursor/Circle";

    // `position` in screen pixels from the bottom left; `size` a fraction of the shorter screen side.
    void Draw(glm::vec2 position, const engine::Color& colour, float size);
    int queued() const { return _cursorCount; }
    // The spot rectangle, top-left origin (y down) as queued.
    const engine::Rect& queuedRect(int index) const { return _cursorRects[static_cast<std::size_t>(index)]; }

    void Awake() override;
    void OnDestroy() override;

private:
    void Show();

    std::array<engine::Color, CURSOR_LIMIT> _cursorColors{};
    std::array<engine::Rect, CURSOR_LIMIT> _cursorRects{};
    std::array<engine::Ref<engine::ui::RawImage>, CURSOR_LIMIT> _spots{};
    int _cursorCount = 0;
    float _screenSizeFactor = 0.0f;
    engine::ListenerId _listener = 0;
};

} // namespace kestrel
