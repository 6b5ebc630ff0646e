#include "game/Environment/LevelEditorGrid.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LevelEditorGrid);

void LevelEditorGrid::Serialize(engine::Archive& archive) {
    archive.Field("GridTilesRoot", GridTilesRoot);
    archive.Field("TileHoverMarker", TileHoverMarker);
    archive.Field("GutterHoverMarker", GutterHoverMarker);
    archive.Field("CornerHoverMarker", CornerHoverMarker);
}

void LevelEditorGrid::Start() { gameObject()->SetActive(false); }

} // namespace virel
