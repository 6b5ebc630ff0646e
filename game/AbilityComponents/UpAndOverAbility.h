#pragma once
// Lobs the held ball high over everything and drops it straight onto a chosen
// pawn: on an opponent it counts as a hit and bounces off in a random
// direction; on a free-handed team-mate it is released to be caught. While it
// is on, a tap on a pawn picks that pawn's tile instead of selecting it.
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/ICharacterSelectionBlocker.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class DynamicBallHandler;

class UpAndOverAbility : public ToggleableAbilityComponent,
                         public ICharacterSelectionBlocker,
                         public IPlayerTileSelect {
public:
    static constexpr const char* NO_BALL_HINT = "abil_hint_no_ball";
    // A bounce that never settles must not keep the lob (and the board) busy for good.
    static constexpr float BALL_SETTLE_LIMIT_SECONDS = 30.0f;
    // Below the floor: a bounce that went over the board's rim.
    static constexpr float LOST_BALL_HEIGHT = -2.0f;

    void Serialize(engine::Archive& archive) override;

    // The pawn can pay and holds a ball (the hands-free setting is not consulted).
    bool CanToggleOn() override;
    // The no-ball hint while the pawn holds none, else the toggleable hints.
    std::optional<std::string> GetHintString() override;
    bool ShouldIgnoreCharacterSelection() override { return IsToggledOn(); }

    // Opponents, and team-mates other than the user with free hands, in team-manager order.
    std::vector<TilePos> GetTargets() const;
    // Starts the lob onto the pawn on the tile and returns at once; refused (logged,
    // nothing spent) without a pawn there or without the ball in hand.
    void ExecuteWithTarget(TilePos target);
    // The ball's flight, run by the board's scripted ball move.
    engine::Routine ThrowBallTween(DynamicBallHandler* ball);

    const engine::AnimationCurve& RiseCurve() const { return _riseAnimationCurve; }
    const engine::AnimationCurve& FallCurve() const { return _fallAnimationCurve; }
    float BounceForce() const { return _bounceForce; }
    float WaitAfterUsed() const { return _waitAfterUsed; }
    PawnHandler* TargetPawn() const { return _targetPawn.get(); }

protected:
    void OnToggleChanged() override;

private:
    void OnAbilitySelected(TilePos tile);
    static engine::Routine Flight(engine::Ref<UpAndOverAbility> self, engine::Ref<DynamicBallHandler> ball);

    engine::AnimationCurve _riseAnimationCurve;
    engine::AnimationCurve _fallAnimationCurve;
    engine::AudioEvent _ballGoUpSFX;
    engine::AudioEvent _ballComeDownSFX;
    float _bounceForce = 0.75f;
    float _waitAfterUsed = 0.5f;
    engine::Ref<PawnHandler> _targetPawn;
};

} // namespace virel
