#pragma once
// A level scene's list of spawn tiles: puts pawns or a healing tile on the
// first free ones, in list order. A tile is free when no pawn stands on it, it
// holds no healing tile, it is movable and it is not the damage pillar's. When
// fewer free tiles exist than asked, the error is logged and only the free ones
// are used: nothing is ever put on an occupied tile.
//
// Designer fields: "_spawnPoints" (tiles [x, y]), "_onSpawnedEffectPrefab"
// (template name, may be empty), "_gizmoIconFile", "_gizmoIconTint".
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class HealingTile;
class PawnHandler;

class MidMatchSpawner : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;

    // At most quantity tiles: fewer (logged) when the board has no more free spawn points.
    std::vector<TilePos> GetVacantSpawnPoints(int quantity) const;
    // Null when no spawn point is free.
    PawnHandler* SpawnAtVacantPoint(CharacterTypes character, Team team);
    std::vector<PawnHandler*> SpawnAtVacantPoints(CharacterTypes character, int quantity, Team team);
    HealingTile* SpawnHealingTileAtVacantPoint();
    void TryInstantiateEffect(const glm::vec3& worldPosition);

    const std::vector<TilePos>& SpawnPoints() const { return _spawnPoints; }
    void SetSpawnPoints(std::vector<TilePos> points) { _spawnPoints = std::move(points); }

private:
    bool IsVacant(TilePos tile) const;
    PawnHandler* SpawnOn(TilePos tile, CharacterTypes character, Team team);

    std::vector<TilePos> _spawnPoints;
    std::string _onSpawnedEffectPrefab;
    std::string _gizmoIconFile;
    std::vector<float> _gizmoIconTint{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace virel
