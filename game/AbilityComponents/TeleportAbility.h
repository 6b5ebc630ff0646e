#pragma once
// Toggled tile-select teleport: the pawn vanishes and reappears on any free
// tile it cannot walk to this turn.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class TeleportAbility : public ToggleableAbilityComponent,
                        public IAIBoardStateProcessor,
                        public ITargetTileProvider,
                        public IPlayerTileSelect {
public:
    static constexpr const char* NO_TILES_HINT = "abil_hint_teleport_no_tiles";

    void Serialize(engine::Archive& archive) override;
    // The toggle's hints, else the no-tile hint while nothing is out of walking reach.
    std::optional<std::string> GetHintString() override;

    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;
    // The player's targets: free tiles outside the pawn's walking range, x outer, y inner.
    std::vector<TilePos> GetTargets();
    // The same from the acting pawn's simulated tile, without tiles a simulated pawn stands on.
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    engine::Routine ExecuteWithTarget(TilePos target) override;

    // Wind-up, vanish, reappear on the tile.
    engine::Routine TweenRoutine(TilePos toTile, PawnHandler* pawnHandler);

    // The routine that cleared the flag stops with the component.
    void OnDisable() override { _teleportInProgress = false; }

    bool IsTeleportInProgress() const { return _teleportInProgress; }
    float PreTeleportDuration() const { return _preTeleportDuration; }
    float MidTeleportDuration() const { return _midTeleportDuration; }

protected:
    // Switched on by the player's pawn: the targets are offered as ability tiles.
    void OnToggleChanged() override;

private:
    void OnAbilityTilePicked(TilePos tile);
    std::vector<TilePos> TargetsFrom(PawnHandler* pawn, TilePos from, const AIBoardState* state);
    void HighlightTargets();

    engine::AudioEvent _teleportOutSfx;
    engine::AudioEvent _teleportInSfx;
    std::string _teleportVfx;
    float _preTeleportDuration = 1.3f;
    float _midTeleportDuration = 0.5f;
    // A second pick while the first teleport runs would pay twice.
    bool _teleportInProgress = false;
};

} // namespace virel
