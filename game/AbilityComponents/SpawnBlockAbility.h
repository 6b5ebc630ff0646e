#pragma once
// Raises a block, an obstacle that stops walking and throwing like a wall
// tile, on a free tile near its user. There is one block per ability: raising
// it again moves it. The block's tile is part of the board snapshot, so undo,
// level reset and saved matches put it back.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/Managers/BoardManager.h"

namespace engine {
class Animator;
}

namespace virel {

class SpawnBlockAbility : public ToggleableAbilityComponent, public ITargetTileProvider, public IPlayerTileSelect {
public:
    static const int PlayAnimBoolHash;

    void Serialize(engine::Archive& archive) override;
    // Listens for applied snapshots; makes the spawn effect and the block, both hidden.
    void Init(PawnHandler* pawnHandler) override;
    // While the scene is still loaded: the block goes and its tile is freed.
    void OnDestroy() override;

    // Movable tiles without a resting ball within the range's square around the tile.
    std::vector<TilePos> GetTargets(TilePos fromPosition);
    // The same square on the simulated board.
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    // Raises (or moves) the block onto the tile; refused (logged, nothing spent) on a tile it cannot take.
    engine::Routine ExecuteWithTarget(TilePos target) override;

    bool BlockIsShown() const;
    TilePos BlockMapPos() const { return _blockInstanceMapPos; }
    engine::GameObject* BlockInstance() const { return _blockInstance.get(); }
    engine::Animator* BlockAnimator() const { return _blockAnimator.get(); }
    int Range() const { return _range; }

protected:
    void OnToggleChanged() override;

private:
    void OnAbilityTilePicked(TilePos tile);
    void PlaceBlock(TilePos target);
    void HideBlock();
    void HandleSnapshotApplied();
    bool BlockCanBePlacedOnTile(TilePos tile) const;
    bool BlockCanBePlacedOnTile(TilePos tile, const AIBoardState& state) const;
    template <typename Test>
    void FillSquare(TilePos from, Test test);
    void SetPlay(bool play);

    std::string _blockTemplate;
    std::string _spawnVFX;
    engine::AudioEvent _spawnSFX;
    engine::AudioEvent _despawnSFX;
    engine::AudioEvent _selectSFX;
    float _waitSummonAnimSeconds = 0.5f;
    int _range = 2;
    std::vector<TilePos> _availableTiles;
    engine::Ref<engine::GameObject> _blockInstance;
    engine::Ref<engine::Animator> _blockAnimator;
    TilePos _blockInstanceMapPos = BoardManager::InvalidMapPos;
    engine::Ref<engine::GameObject> _spawnVFX_instance;
    engine::Ref<BoardManager> _subscribedBoard;
};

} // namespace virel
