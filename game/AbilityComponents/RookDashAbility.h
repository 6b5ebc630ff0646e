#pragma once
// Toggleable tile-select ability: the pawn dashes along its row or column as
// far as the line is free and rams the pawn standing just beyond the stopping
// tile, knocking it one tile away (straight on, else sideways); an opponent
// holding the ball loses it to the dasher.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"

namespace engine {
class ParticleSystem;
}

namespace virel {

class RookDashAbility : public ToggleableAbilityComponent,
                        public ITargetTileProvider,
                        public IAIBoardStateProcessor,
                        public IPlayerTileSelect {
public:
    static constexpr const char* INSUFFICIENT_AP_ERROR = "Insufficient AP to execute rook dash ability";
    // The dash waits for its trail to fade at most this long (game seconds).
    static constexpr float kMaxTrailWait = 5.0f;

    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    // One end tile per cardinal direction in which the pawn can take at least one step.
    const std::vector<TilePos>& GetTargets();
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    engine::Routine ExecuteWithTarget(TilePos target) override;
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;

    // Whom a dash ending on the pawn's current tile rams, and where that pawn goes.
    bool GetKnockBackOutcome(TilePos dashDirection, PawnHandler*& hitPawn, TilePos& destination) const;
    // The straight slide of the dasher and of the rammed pawn.
    engine::Routine TweenPawnRoutine(TilePos targetTile, PawnHandler* pawn);

    float TweenSpeed() const { return _tweenSpeed; }
    engine::GameObject* DashTrailInstance() const { return _dashTrailVFX_instance.get(); }

protected:
    void OnToggleChanged() override;

private:
    void OnAbilityTilePicked(TilePos tile);
    void ShowTrail(bool shown);

    std::string _dashTrailVFX_template;
    engine::AudioEvent _dashSfx;
    engine::AudioEvent _impactSfx;
    engine::AudioEvent _stealBallSfx;
    float _tweenSpeed = 20.0f;
    std::vector<TilePos> _targets;
    engine::Ref<engine::GameObject> _dashTrailVFX_instance;
    engine::Ref<engine::ParticleSystem> _trailParticleSystem;
};

} // namespace virel
