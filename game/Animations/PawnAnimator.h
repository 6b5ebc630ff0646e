#pragma once
// The animation driver on a pawn's skin, as far as the pawn's blocking routines
// need it: each routine fires its trigger on the skin's animator and waits
// until the clip's animation event (or a return to a state tagged Idle)
// clears its flag; without a controller every routine ends at once, calling
// its callback first. Parameters for walking, aiming, damage and the ability
// events, and turning the skin, come with the presentation work.
#include <string>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/Animations/IBlockingPawnAnimations.h"

namespace engine {
class Animator;
}

namespace virel {

class PawnHandler;

class PawnAnimator : public engine::Component, public IBlockingPawnAnimations, public engine::IAnimationEventReceiver {
public:
    // The trigger names the skins' animation controllers use.
    static constexpr const char* ThrowTrigger = "throwBall";
    static constexpr const char* PickUpBallTrigger = "pickUpBallTrigger";
    static constexpr const char* MeleeAttackTrigger = "MeleeAttack";
    static constexpr const char* BallStolenTrigger = "ballStolen";
    static constexpr const char* UnderhandThrowTrigger = "underhandThrow";
    static constexpr const char* PlantSeedTrigger = "plantSeed";

    void Serialize(engine::Archive& archive) override;
    // Finds the animator and the pawn and hands the pawn its death duration.
    void Awake() override;

    bool HasAnimationController() const;

    engine::Routine ThrowBallAnimation(ThrowAimData aim) override;
    engine::Routine PickUpBallAnimation() override;
    engine::Routine StealBallAnimation(glm::vec2 direction, std::function<void()> onTakeBall) override;
    engine::Routine MeleeAttackAnimation(std::function<void()> onHit) override;
    engine::Routine UnderhandThrow() override;
    engine::Routine PlantSeed(engine::GameObject* seedVFX, std::string plantingVFXTemplate) override;

    // The clips' animation events, by function name.
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;

    // What the state behaviours report.
    void OnIdleStateEntered();
    void OnDashStateExited() { _waitingForDashCompleteEvent = false; }
    void OnMeleeStateExited();

    bool IsWaitingForThrowEvent() const { return _waitingForThrowEvent; }

private:
    engine::Routine ThrowFinishRoutine();

    engine::Ref<engine::Animator> _animator;
    engine::Ref<PawnHandler> _pawnHandler;
    float _deathDuration = 1.0f;

    bool _waitingForThrowEvent = false;
    bool _waitingForPickUpEvent = false;
    bool _waitingForBallStealEvent = false;
    bool _waitingForBallStealCompleteEvent = false;
    bool _waitingForUnderhandThrowEvent = false;
    bool _waitingForDashCompleteEvent = false;
    bool _waitingForMeleeHitEvent = false;
    bool _waitingForMeleeCompleteEvent = false;
    bool _waitingForThrowFinishEvent = false;
    bool _waitingForSeedOutEvent = false;
    bool _waitingForPlantSeedEvent = false;
};

} // namespace virel
