#pragma once
// Toggleable tile-select ability: paying action points and hit points, the pawn
// summons a second pawn of its team (its alter ego) onto a free tile next to it.
// One alter ego at a time; it goes when it or its summoner is knocked out.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

class AlterEgoAbility : public ToggleableAbilityComponent,
                        public ITargetTileProvider,
                        public IAIBoardStateProcessor,
                        public IPlayerTileSelect {
public:
    static constexpr CharacterTypes ALTER_EGO_CHARACTER_TYPE = CharacterTypes::CharlieAlterEgo;
    static constexpr const char* INSUFFICIENT_HP_HINT = "abil_hint_alterEgo_1hp";
    static constexpr const char* HAS_SPAWNED_ALTER_EGO_HINT = "abil_hint_alterEgo_oneSummon";

    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    std::optional<std::string> GetHintString() override;
    // Can pay the action points, keeps at least one hit point after paying, and no alter ego stands.
    bool CanToggleOn() override;

    // The free tiles next to the position (orthogonal neighbours and the diagonals reachable through them).
    std::vector<TilePos> GetTargets(TilePos fromPosition);
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    engine::Routine ExecuteWithTarget(TilePos target) override;
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;

    // The living alter ego or null.
    PawnHandler* CurrentAlterEgo() const { return _currentAlterEgo.get(); }
    bool HasSpawned() const;
    int HPCost() const { return _hpCost; }
    float SummonTimeScale() const { return _summonTimeScale; }
    int HPToStopSummon() const { return _HPToStopSummon; }
    void SetHPToStopSummon(int hp) { _HPToStopSummon = hp; }

protected:
    void OnToggleChanged() override;

private:
    static bool IsValidTarget(TilePos tile);
    void OnAbilityTilePicked(TilePos target);
    engine::Routine SpawnAnimation(TilePos target);
    void FindAndCacheCurrentAlterEgo(bool subscribe);
    void SubscribeAlterEgo(PawnHandler* alterEgo);
    void UnsubscribeAlterEgo();
    void OnDamageTaken(int damage);
    void OnAlterEgoHit(int damage);
    void RemoveAlterEgo();
    void Unsubscribe();

    engine::AudioEvent _summonAlterEgoSFX;
    engine::AudioEvent _despawnAlterEgoSFX;
    engine::AudioEvent _selectSFX;
    int _hpCost = 1;
    std::string _spawningVfx;
    float _summonTimeScale = 0.4f;
    int _HPToStopSummon = 1;
    engine::Ref<PawnHandler> _currentAlterEgo;
    AbilityHelpers::TileSet _availableTiles;

    engine::Ref<PawnHandler> _subscribedPawn;
    engine::Ref<PawnHandler> _subscribedAlterEgo;
    engine::ListenerId _damageHook = 0;
    engine::ListenerId _alterEgoDamageHook = 0;
    engine::ListenerId _matchStartedHook = 0;
    engine::ListenerId _boardUndoHook = 0;
    bool _summoning = false;
};

} // namespace virel
