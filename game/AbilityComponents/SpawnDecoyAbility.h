#pragma once
// Summons a decoy pawn on a free tile next to its user. The decoy joins the
// user's team, stands through the opposing turn and is removed silently at
// the start of the user's team's next turn, or when a new one is summoned.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class BoardManager;
class MatchManager;

class SpawnDecoyAbility : public ToggleableAbilityComponent, public IPlayerTileSelect {
public:
    static constexpr CharacterTypes DECOY_CHARACTER_TYPE = CharacterTypes::Decoy;

    void Serialize(engine::Archive& archive) override;
    // Listens for turn starts, match starts and undo; makes the despawn effect (hidden).
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    // Free orthogonal neighbours reachable without crossing a wall, and free diagonal
    // neighbours reachable through an orthogonal one.
    std::vector<TilePos> GetTargets(TilePos fromPosition);
    // Summons the decoy on the tile; refused (logged, nothing spent) on a tile that is not free.
    engine::Routine ExecuteWithTarget(TilePos target);

    // The current decoy while it is still in play, else none.
    PawnHandler* SpawnedPawn() const;
    void DestroyExistingDecoy();
    void FindAndCacheExistingDecoy();
    engine::GameObject* DestroyDecoyVFXInstance() const { return _destroyDecoyVFX_instance.get(); }
    float WaitSummonAnimSeconds() const { return _waitSummonAnimSeconds; }

protected:
    void OnToggleChanged() override;

private:
    void OnAbilityTilePicked(TilePos tile);
    void OnTeamTurnStarted(Team team, bool discretely, bool loadingSaveGame);
    void OnMatchStarted(bool isNewMatch);
    void OnUndo();
    void Unsubscribe();
    static bool TileIsFree(const BoardManager* board, TilePos tile);

    AbilityHelpers::TileSet _availableTiles;
    engine::Ref<PawnHandler> _spawnedPawn;
    float _waitSummonAnimSeconds = 0.5f;
    std::string _destroyDecoyVFX_template;
    engine::Ref<engine::GameObject> _destroyDecoyVFX_instance;
    engine::AudioEvent _spawnDecoySFX;
    engine::AudioEvent _despawnDecoySFX;
    engine::AudioEvent _selectSFX;
    engine::Ref<MatchManager> _subscribedMatch;
    engine::Ref<BoardManager> _subscribedBoard;
    bool _subscribedToMatchStart = false;
};

} // namespace virel
