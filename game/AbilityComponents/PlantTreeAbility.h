#pragma once
// Toggleable tile-select ability: the pawn plants a seed on a free tile near it
// and a tree grows there, an obstacle on the board. Team-mates standing next to
// the tree are tethered to it; at the start of the planter's team's next turn
// the tree pulses, gives each tethered pawn action points and vanishes. One
// tree per ability; the board's snapshots record its tile, so undo, reset and
// the in-match save bring it back or take it away.
#include <string>
#include <utility>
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
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class TreeVFX;

class PlantTreeAbility : public ToggleableAbilityComponent,
                         public ITargetTileProvider,
                         public IAIBoardStateProcessor,
                         public IPlayerTileSelect {
public:
    static constexpr const char* SEED_TARGET_PATH =
        "Skin/Pemma(Clone)/Pemma_rig/root_jnt/hip_jnt/spine_jnt/chest_jnt/shoulder_L_jnt/elbow_L_jnt/hand_L_jnt/"
        "finger_L_jnt";
    static constexpr const char* SEED_TARGET_PATH_BOSS =
        "Skin/PemmaBoss(Clone)/Pemma_rig/root_jnt/hip_jnt/spine_jnt/chest_jnt/shoulder_L_jnt/elbow_L_jnt/hand_L_jnt/"
        "finger_L_jnt";
    // The pulse's animation is waited for at most this long (game seconds).
    static constexpr float kMaxPulseWait = 5.0f;

    // (tethered pawn, its tether effect or none)
    using Tether = std::pair<engine::Ref<PawnHandler>, engine::Ref<engine::GameObject>>;

    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    // No map item on the tile, not the tree's tile, and free.
    bool TreeCanBeSummoned(TilePos tile) const;
    // The plantable tiles of the square around the position (x outer, y inner).
    const std::vector<TilePos>& GetTargets(TilePos fromPosition);
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    engine::Routine ExecuteWithTarget(TilePos target) override;
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;
    bool AIPriorityTarget(TilePos tile) const;

    TilePos TreeMapPos() const { return _treeMapPos; }
    bool TreeShown() const;
    engine::GameObject* TreeInstance() const { return _treeInstance.get(); }
    engine::GameObject* SeedInstance() const { return _seedInstance.get(); }
    const std::vector<Tether>& ActiveTethers() const { return _activeTethers; }
    const std::vector<TilePos>& PriorityTargets() const { return _priorityTargets; }
    int Range() const { return _range; }
    int APBuff() const { return _APBuff; }

protected:
    void OnToggleChanged() override;

private:
    // Checks the pick (points, tile); false, logged, with nothing changed when refused.
    bool CanPlantOn(TilePos target) const;
    void OnAbilityTilePicked(TilePos target);
    engine::Routine PlantingRoutine(TilePos target);
    void PlantTree(TilePos target);
    void UnsummonTree();
    void FindAllAdjacentTeammatesAndUpdate();
    void RemoveAllTethers();
    void OnSnapshotApplied();
    void OnPawnMoved(PawnHandler* pawn);
    void OnTurnStarted(Team team, bool matchLoaded);
    void OnPawnKOd(PawnHandler* pawn);
    engine::Routine ExpendTree();
    void ReadPriorityTargets();
    void Unsubscribe();

    int _range = 1;
    int _APBuff = 1;
    std::string _treeTemplate;
    std::string _tetherTemplate;
    std::string _APBuffvfxTemplate;
    std::string _unsummonTreeVfx;
    std::string _seedVfx;
    std::string _plantingPulseVfx;
    engine::AudioEvent _useAbilityStart;
    engine::AudioEvent _summonTreeSfx;
    engine::AudioEvent _unsummonTreeSfx;
    engine::AudioEvent _buffAppliedSfx;
    engine::AudioEvent _treePulseSfx;

    engine::Ref<engine::GameObject> _treeInstance;
    engine::Ref<TreeVFX> _treeVFX;
    TilePos _treeMapPos{-1, -1};
    std::vector<TilePos> _availableTiles;
    std::vector<TilePos> _priorityTargets;
    // In the order the tethers were made.
    std::vector<Tether> _activeTethers;
    std::vector<engine::Ref<PawnHandler>> _pawnsToRemove;
    engine::Ref<engine::GameObject> _seedInstance;

    engine::Ref<engine::Component> _subscribedBoard;
    engine::Ref<engine::Component> _subscribedMatch;
    engine::Ref<engine::Component> _subscribedTeams;
};

} // namespace virel
