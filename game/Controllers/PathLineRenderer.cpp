/*
 * Turns a list of board tiles into a polyline at one fixed world height and switches it on or off.
 * The line renderer is looked up on first need and kept in a Ref, so DrawPath and ClearPath do not
 * depend on Awake having run.
 */
#include "game/Controllers/PathLineRenderer.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PathLineRenderer);

void PathLineRenderer::Serialize(engine::Archive& archive) {
    archive.Field("_worldHeight", _worldHeight);
    archive.Field("_polyline", _polylinePath);
}

void PathLineRenderer::Awake() {
    if (Resolve() == nullptr) {
        VirelLog::Error("PathLineRenderer on " + gameObject()->name() + ": _polyline '" + _polylinePath +
                        "' holds no line renderer");
        return;
    }
    ClearPath();
}

engine::LineRenderer* PathLineRenderer::Resolve() {
    if (!_polyline) {
        engine::Transform* holder = _polylinePath.empty() ? transform() : transform()->Find(_polylinePath);
        if (holder != nullptr) {
            _polyline = holder->gameObject()->GetComponent<engine::LineRenderer>();
        }
    }
    return _polyline.get();
}

void PathLineRenderer::DrawPath(const std::vector<TilePos>& path) {
    engine::LineRenderer* line = Resolve();
    if (line == nullptr) {
        return;
    }
    std::vector<glm::vec3> points;
    points.reserve(path.size());
    for (const TilePos& tile : path) {
        // The board's y runs along world z: with the default height, tile (3, 5) becomes the point
        // (3, 0.1, 5).
        points.emplace_back(static_cast<float>(tile.x), _worldHeight, static_cast<float>(tile.y));
    }
    line->SetPositions(std::move(points));
    line->SetEnabled(true);
}

void PathLineRenderer::ClearPath() {
    if (engine::LineRenderer* line = Resolve()) {
        // Only visibility changes; the points stay until DrawPath sets new ones.
        line->SetEnabled(false);
    }
}

bool PathLineRenderer::IsShown() const {
    // Does not resolve, so a line not yet looked up counts as hidden.
    engine::LineRenderer* line = _polyline.get();
    return line != nullptr && line->enabled();
}

} // namespace virel
