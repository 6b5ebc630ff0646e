#include "game/LevelScripts/ChristmasPresentPlacer.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChristmasPresentPlacer);

void ChristmasPresentPlacer::Serialize(engine::Archive& archive) {
    BoardFieldIO::TileList(archive, "_presetTiles", _presetTiles);
    archive.Field("ShowGizmos", ShowGizmos);
}

void ChristmasPresentPlacer::Awake() {
    _onMatchSceneLoaded = MatchManager::OnMatchSceneLoaded.Subscribe([this](bool isNewMatch) { AddPresentsToBoard(isNewMatch); });
}

void ChristmasPresentPlacer::OnDestroy() { _onMatchSceneLoaded.Reset(); }

void ChristmasPresentPlacer::AddPresentsToBoard(bool isNewMatch) {
    if (!isNewMatch || !kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    for (const TilePos& tile : _presetTiles) {
        board->AddChristmasPresentToTile(tile);
    }
}

} // namespace virel
