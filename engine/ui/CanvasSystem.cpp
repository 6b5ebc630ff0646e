#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {

CanvasSystem& CanvasSystem::Get() {
    Engine& engine = Engine::Current();
    if (CanvasSystem* system = engine.FindSystem<CanvasSystem>()) {
        return *system;
    }
    return *engine.CreateSystem<CanvasSystem>();
}

void CanvasSystem::Render() { UpdateCanvases(); }

void CanvasSystem::AddFading(Graphic* graphic) {
    for (const Ref<Graphic>& held : _fading) {
        if (held.get() == graphic) {
            return;
        }
    }
    _fading.emplace_back(graphic);
}

void CanvasSystem::UpdateCanvases() {
    const int frame = Time::frameCount();
    if (frame == _lastFrame) {
        return;
    }
    _lastFrame = frame;
    Canvas::willRenderCanvases().Invoke();

    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    for (std::size_t i = 0; i < _fading.size(); ++i) {
        if (Graphic* graphic = _fading[i].get()) {
            graphic->TickFade(scaled, unscaled);
        }
    }
    std::erase_if(_fading, [](const Ref<Graphic>& held) { return !held || !held->isFading(); });

    LayoutRebuilder::RebuildMarked();
    // A copy: canvases may be switched off by the layout callbacks.
    const std::vector<Canvas*> canvases = Canvas::allCanvases();
    for (Canvas* canvas : canvases) {
        canvas->ForceUpdateCanvas();
    }
}

} // namespace engine::ui
