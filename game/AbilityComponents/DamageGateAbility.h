#pragma once
// Toggled tile-select ability: summons the user's one damage pillar on a free
// tile near it (summoning again moves it). Balls its team throws through the
// pillar gain bonus damage. The computer player summons only on the level's
// priority tiles, and not more often than its turn spacing allows.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class DamageGatePillar;

class DamageGateAbility : public ToggleableAbilityComponent,
                          public ITargetTileProvider,
                          public IAIBoardStateProcessor,
                          public IPlayerTileSelect {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The player's targets around the tile (refilled each call).
    const std::vector<TilePos>& GetTargets(TilePos fromPosition);
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    // Summons the pillar there; refused without any change when the user cannot pay or the tile is taken.
    engine::Routine ExecuteWithTarget(TilePos target) override;
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;

    // The tile takes a pillar: nothing registered on it, not the pillar's own tile, not an obstacle.
    static bool PillarCanBeSummoned(TilePos tile);

    DamageGatePillar* Pillar() const { return _instancePillar.get(); }
    bool PillarShown() const;
    TilePos PillarMapPos() const { return _damagePillarInstanceMapPos; }
    int TurnsSinceUsed() const { return _turnsSinceUsed; }
    int TurnsBetweenUsage() const { return _turnsBetweenUsage; }
    const std::vector<TilePos>& PriorityTargets() const { return _priorityTargets; }
    void SetPriorityTargets(std::vector<TilePos> tiles) { _priorityTargets = std::move(tiles); }

protected:
    void OnToggleChanged() override;

private:
    engine::Routine SummonRoutine(TilePos target);
    void PlaceDamagePillar(TilePos target, bool useAltSFX);
    void UnsummonDamagePillar();
    void OnTeamTurnEnded(Team team);
    void OnPawnKOComplete(PawnHandler* pawn);
    void OnSnapShotApplied();
    void SubscribeTurnEnd();
    void UnsubscribeTurnEnd();
    // Every candidate of the square around `from` that takes a pillar.
    void FillCandidates(TilePos from, std::vector<TilePos>& out) const;

    int _range = 2;
    std::string _damagePillarTemplate;
    float _waitSummonAnimSeconds = 0.5f;
    engine::AudioEvent _useAbilityStart;
    engine::AudioEvent _summonGateSFX;
    engine::AudioEvent _altSummonSFX;
    engine::AudioEvent _unsummonGateSFX;
    bool _unsummonAtEndOfTurn = false;
    int _turnsBetweenUsage = 1;
    std::vector<TilePos> _availableTiles;
    engine::Ref<engine::GameObject> _damagePillarInstance;
    engine::Ref<DamageGatePillar> _instancePillar;
    TilePos _damagePillarInstanceMapPos{-1, -1};
    std::vector<TilePos> _priorityTargets;
    int _turnsSinceUsed = 100;

    engine::ListenerId _snapshotListener = 0;
    engine::ListenerId _koListener = 0;
    engine::ListenerId _turnEndedListener = 0;
    // The summon holds the board's movement bracket open until it ends.
    bool _summoning = false;
};

} // namespace virel
