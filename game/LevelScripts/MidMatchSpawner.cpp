#include "game/LevelScripts/MidMatchSpawner.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/HealingTile.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MidMatchSpawner);

namespace {

glm::vec3 WorldOf(TilePos tile) { return glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)); }

} // namespace

void MidMatchSpawner::Serialize(engine::Archive& archive) {
    BoardFieldIO::TileList(archive, "_spawnPoints", _spawnPoints);
    archive.Field("_onSpawnedEffectPrefab", _onSpawnedEffectPrefab);
    archive.Field("_gizmoIconFile", _gizmoIconFile);
    archive.Field("_gizmoIconTint", _gizmoIconTint);
}

bool MidMatchSpawner::IsVacant(TilePos tile) const {
    if (!kestrel::Service<BoardManager>::IsValid() || tile.x < 0 || tile.y < 0 || tile.x >= BoardManager::BOARD_SIZE || tile.y >= BoardManager::BOARD_SIZE) {
        return false;
    }
    const BoardManager* board = kestrel::Service<BoardManager>::Instance();
    if (board->GetPawnOnMapPos(tile) != nullptr || board->IsTileDamageGate(tile) ||
        board->GetBoardMovableStateForTile(tile) != BoardMovableState::Movable) {
        return false;
    }
    ActivatableTileBase* acting = nullptr;
    return !(board->TryGetActivatableTile(tile, acting) && dynamic_cast<HealingTile*>(acting) != nullptr);
}

std::vector<TilePos> MidMatchSpawner::GetVacantSpawnPoints(int quantity) const {
    std::vector<TilePos> found;
    for (const TilePos& tile : _spawnPoints) {
        if (static_cast<int>(found.size()) >= quantity) {
            break;
        }
        if (IsVacant(tile) && std::find(found.begin(), found.end(), tile) == found.end()) {
            found.push_back(tile);
        }
    }
    if (static_cast<int>(found.size()) < quantity) {
        VirelLog::Error("Couldn't find the required amount of vacant spawn points");
    }
    return found;
}

PawnHandler* MidMatchSpawner::SpawnOn(TilePos tile, CharacterTypes character, Team team) {
    TryInstantiateEffect(WorldOf(tile));
    if (!kestrel::Service<TeamManager>::IsValid()) {
        return nullptr;
    }
    return kestrel::Service<TeamManager>::Instance()->CreatePawn(character, tile, team, 1, false, true);
}

PawnHandler* MidMatchSpawner::SpawnAtVacantPoint(CharacterTypes character, Team team) {
    const std::vector<TilePos> tiles = GetVacantSpawnPoints(1);
    return tiles.empty() ? nullptr : SpawnOn(tiles.front(), character, team);
}

std::vector<PawnHandler*> MidMatchSpawner::SpawnAtVacantPoints(CharacterTypes character, int quantity, Team team) {
    std::vector<PawnHandler*> pawns;
    for (const TilePos& tile : GetVacantSpawnPoints(quantity)) {
        if (PawnHandler* pawn = SpawnOn(tile, character, team)) {
            pawns.push_back(pawn);
        }
    }
    return pawns;
}

HealingTile* MidMatchSpawner::SpawnHealingTileAtVacantPoint() {
    const std::vector<TilePos> tiles = GetVacantSpawnPoints(1);
    if (tiles.empty() || !kestrel::Service<BoardManager>::IsValid()) {
        return nullptr;
    }
    TryInstantiateEffect(WorldOf(tiles.front()));
    return dynamic_cast<HealingTile*>(kestrel::Service<BoardManager>::Instance()->AddHealingTileToBoard(tiles.front()));
}

void MidMatchSpawner::TryInstantiateEffect(const glm::vec3& worldPosition) {
    if (!_onSpawnedEffectPrefab.empty()) {
        engine::Templates::Instantiate(_onSpawnedEffectPrefab, worldPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

} // namespace virel
