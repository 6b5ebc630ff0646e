#pragma once
// Brings the canvases up to date once a frame, just before drawing: raises
// Canvas::willRenderCanvases, advances cross-fades, redoes the layouts marked
// dirty, then lets every canvas rebuild its batch if something changed. It runs
// in the renderer's step when there is one (before the renderer draws) and in
// its own render step otherwise, so headless engines lay out the same way.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine::ui {

class Graphic;

class CanvasSystem final : public EngineSystem {
public:
    // The current engine's canvas system, made on first use.
    static CanvasSystem& Get();

    void Render() override;
    // Once per frame; later calls in the same frame do nothing.
    void UpdateCanvases();

    void AddFading(Graphic* graphic);

private:
    int _lastFrame = -1;
    std::vector<Ref<Graphic>> _fading;
};

} // namespace engine::ui
