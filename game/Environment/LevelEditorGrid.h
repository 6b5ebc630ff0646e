#pragma once
// The level editor's grid and hover markers: editing aids only, switched off when the scene starts.
#include <string>

#include "engine/core/Component.h"

namespace virel {

class LevelEditorGrid : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;

    std::string GridTilesRoot;
    std::string TileHoverMarker;
    std::string GutterHoverMarker;
    std::string CornerHoverMarker;
};

} // namespace virel
