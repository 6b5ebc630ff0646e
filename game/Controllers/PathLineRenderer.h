#pragma once
// A flat line over the board through a list of board positions: the walk a
// selected pawn would take to the tile under the finger.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
class LineRenderer;
}

namespace virel {

class PathLineRenderer : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;

    // Points (x, height, y) for each board position (x, y), then shown.
    void DrawPath(const std::vector<TilePos>& path);
    void ClearPath();

    bool IsShown() const;
    float WorldHeight() const { return _worldHeight; }
    engine::LineRenderer* Polyline() const { return _polyline.get(); }

private:
    engine::LineRenderer* Resolve();

    float _worldHeight = 0.1f;
    // Child holding the line, relative to this object; empty: this object.
    std::string _polylinePath;
    engine::Ref<engine::LineRenderer> _polyline;
};

} // namespace virel
