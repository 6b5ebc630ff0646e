#pragma once
// The animation driver on a pawn's skin. It turns the pawn's events and the
// ability hub into parameters and triggers of the skin's animator (names from
// an AnimationKeywords asset, hashed once), keeps the skin turned through its
// PawnRotation, and is the pawn's IBlockingPawnAnimations: each blocking
// routine fires its trigger and waits until the clip's animation event (or a
// return to a state tagged Idle) clears its flag. Without a controller every
// routine ends at once, calling its callback first.
//
// A wait never outlasts kMaxBlockingWait seconds of game time: a controller
// without the state, a clip without the event or a disabled skin would
// otherwise hold the board's routine for ever. Such a wait is logged and ends
// as if the event had come. A skin destroyed mid-wait ends the wait at once.
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Animations/AnimationKeywords.h"
#include "game/Animations/IBlockingPawnAnimations.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
class Animator;
class GameObject;
}

namespace virel {

class MatchManager;
class PawnHandler;
class PawnRotation;

class PawnAnimator : public engine::Component, public IBlockingPawnAnimations, public engine::IAnimationEventReceiver {
public:
    // Longer than any shipped clip reaches its event, short enough that a fault never stalls play.
    static constexpr float kMaxBlockingWait = 4.0f;

    void Serialize(engine::Archive& archive) override;
    // Finds the animator and the pawn, hashes the names, hides the ball model,
    // hands the pawn its death duration and subscribes to the pawn, the ability hub and the match.
    void Awake() override;
    void OnDestroy() override;

    bool HasAnimationController() const;
    const AnimationKeywords& Keywords() const { return _keys; }
    PawnRotation* Rotation() const { return _pawnRotation.get(); }

    engine::Routine ThrowBallAnimation(ThrowAimData aim) override;
    engine::Routine PickUpBallAnimation() override;
    engine::Routine StealBallAnimation(glm::vec2 direction, std::function<void()> onTakeBall) override;
    engine::Routine MeleeAttackAnimation(std::function<void()> onHit) override;
    engine::Routine UnderhandThrow() override;
    engine::Routine PlantSeed(engine::GameObject* seedVFX, std::string plantingVFXTemplate) override;

    // The clips' animation events, by function name; each clears one wait flag.
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;
    void ThrowFireBallEvent() { _waitingForThrowEvent = false; }
    void ThrowFinishedEvent() { _waitingForThrowFinishEvent = false; }
    void PickUpEvent() { _waitingForPickUpEvent = false; }
    void StealEvent() { _waitingForBallStealEvent = false; }
    void StealCompleteEvent() { _waitingForBallStealCompleteEvent = false; }
    void UnderhandThrowEvent() { _waitingForUnderhandThrowEvent = false; }
    void DashCompleteEvent() { _waitingForDashCompleteEvent = false; }
    void MeleeHitEvent() { _waitingForMeleeHitEvent = false; }
    void MeleeCompleteEvent() { _waitingForMeleeCompleteEvent = false; }
    void PlantSeedEvent() { _waitingForPlantSeedEvent = false; }
    void SeedOutEvent() { _waitingForSeedOutEvent = false; }

    // What the state behaviours report: entering an Idle state clears every flag but the seed flags.
    void OnIdleStateEntered();
    void OnDashStateExited() { _waitingForDashCompleteEvent = false; }
    void OnMeleeStateExited();

    bool IsWaitingForThrowEvent() const { return _waitingForThrowEvent; }
    bool IsWaitingForThrowFinishEvent() const { return _waitingForThrowFinishEvent; }
    bool IsWaitingForDashCompleteEvent() const { return _waitingForDashCompleteEvent; }

private:
    // Waits while the flag is set, at most kMaxBlockingWait seconds of game time; then clears it.
    engine::Routine WaitForEvent(bool* flag, const char* eventName);
    engine::Routine ThrowFinishRoutine();
    engine::Routine DashFinishRoutine();

    void Subscribe();
    void Unsubscribe();
    bool IsOwn(const PawnHandler* pawn) const;
    bool Controlled() const { return HasAnimationController(); }
    void SetBool(int hash, bool value);
    void SetTrigger(int hash);
    void TurnAway();
    void TurnBack();
    void FaceDirection(const glm::vec3& forward);
    void FaceTile(TilePos tile);
    void FaceAim(float angle);
    void ShowBallModel(bool shown);

    // Designer fields.
    std::string _pawnRotationPath;
    std::string _ballModelPath;
    std::string _animationKeysName;
    float _deathDuration = 1.0f;

    engine::Ref<engine::Animator> _animator;
    engine::Ref<PawnHandler> _pawnHandler;
    engine::Ref<PawnRotation> _pawnRotation;
    engine::Ref<engine::GameObject> _ballModel;
    engine::Ref<MatchManager> _matchManager;
    AnimationKeywords _keys;
    bool _subscribed = false;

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

    int _holdingBallBool = 0;
    int _movingBool = 0;
    int _throwTrigger = 0;
    int _aimBool = 0;
    int _damageTakenTrigger = 0;
    int _diedTrigger = 0;
    int _catchBallTrigger = 0;
    int _pickUpBallTrigger = 0;
    int _aiTurnBool = 0;
    int _tractorBeamStartedTrigger = 0;
    int _tractorBeamEndTrigger = 0;
    int _meleeAttackTrigger = 0;
    int _summonShieldTrigger = 0;
    int _talkingTrigger = 0;
    int _preTeleportTrigger = 0;
    int _teleportedTrigger = 0;
    int _deflectedBallTrigger = 0;
    int _readyToDeflectBool = 0;
    int _aimRopeBool = 0;
    int _throwRopeTrigger = 0;
    int _abilityActivatedTrigger = 0;
    int _summonTrigger = 0;
    int _readyToDashBool = 0;
    int _isDashingBool = 0;
    int _readyToCounterBool = 0;
    int _counterTrigger = 0;
    int _isAimingSwitcharooBool = 0;
    int _switcharooTrigger = 0;
    int _ballStolenTrigger = 0;
    int _underhandThrowTrigger = 0;
    int _abilityStateActiveBool = 0;
    int _plantSeedTrigger = 0;

    engine::ListenerId _turnStartedListener = 0;
};

} // namespace virel
