#pragma once
// The one physical ball of a match; inactive while no ball moves.
//
// It serves three kinds of movement: predicted flights, flown through a
// hand-stepped physics simulation inside one call and recorded; real flights,
// which replay the recorded prediction of the same aim or else fly under the
// physics engine, and end as a resting ball; and scripted moves, in which a
// caller moves the kinematic ball itself. Its contacts (bounces, catches,
// hits, hit stop, slow motion, effects, analytics) live in
// DynamicBallHandler_Contacts.cpp.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/Core/Throwing/ThrowSettings.h"

namespace engine {
class Collider;
class Rigidbody;
class SphereCollider;
struct Collision;
} // namespace engine

namespace virel {

class IBallHitDamgeFX;
class IBallPassMadeFX;
class PawnHandler;

class DynamicBallHandler : public engine::Component {
public:
    // A squared speed.
    static constexpr float VelocityThreshold = 0.1f;
    static constexpr float BouncingSameSpotThreshold = 0.001f;
    static constexpr int SIMULATION_TICK_LIMIT = 250;

    // ---- Static events (never raised for predictions unless said) --------------------------
    static inline engine::Event<DynamicBallHandler*> OnBallMovementStarted;
    static inline engine::Event<DynamicBallHandler*> OnBallMovementStopped;
    // (squared speed, ball) every physics step of a real flight in the air.
    static inline engine::Event<float, DynamicBallHandler*> OnBallVelocity;
    static inline engine::Event<float> OnBallDistanceUpdated;
    // Contacts ended so far; predictions included.
    static inline engine::Event<int> OnBallBounce;
    // (hits so far, the thrower's hit effect or none, ball, thrower)
    static inline engine::Event<int, IBallHitDamgeFX*, DynamicBallHandler*, PawnHandler*> OnBallHit;
    // (the thrower's pass effect or none, catcher)
    static inline engine::Event<IBallPassMadeFX*, PawnHandler*> OnPassMade;
    // (impulse, contact point, object hit, hit an invisible wall)
    using EnvironmentBounceCallback = engine::Event<glm::vec3, glm::vec3, engine::GameObject*, bool>;
    static inline EnvironmentBounceCallback OnBouncedFromEnvironment;
    static inline engine::Event<DynamicBallHandler*> OnBouncedFromPawnWithNoDamage;

    DynamicBallHandler();
    ~DynamicBallHandler() override;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

    // ---- Flight (DynamicBallHandler.cpp) -----------------------------------------------------
    // From the thrower's position plus 1 world unit up.
    void StartThrow(const ThrowAimData& aimData);
    void StartThrow(const ThrowAimData& aimData, const glm::vec3& startPosition);
    // For balls launched from where they already are; a target whose only buff is the
    // counter buff makes gravity act from the first step.
    void StartThrow_ManagedAbility(const ThrowAimData& aimData, const glm::vec3& startPosition);
    // The prediction of the aim; the record is the ball's own and changes at the next
    // prediction. Refused (an empty record, logged) while a real flight or a scripted
    // move is in progress.
    const BallThrowResult& CalculateBallPath(const ThrowAimData& aimData);
    // Ends any flight.
    void CompleteThrow();
    void StartKinematicMovement();
    void CompleteKinematicMovement();
    void SetCustomTrailForFlight(engine::GameObject* trail);
    void PhysicsFluffToTrackBall(bool track);
    // Power times the critical factor on a real critical flight.
    float GetAdjustedThrowPower(const ThrowAimData& aimData) const;
    float GetAdjustedNonGravityFlightLenght(const ThrowAimData& aimData) const;

    // ---- Contacts (DynamicBallHandler_Contacts.cpp) ------------------------------------------
    void HandleCollisionEnter(engine::GameObject* hitObject, const glm::vec3& point, const glm::vec3& normal,
                              const glm::vec3& impulse, const glm::vec3& relativeVelocity,
                              const glm::vec3& lastFrameVelocity);
    void HandleCollisionExit();
    void HitEnemyPawn(PawnHandler* pawn, const glm::vec3& hitPoint, const glm::vec3& velocity);
    // Slow and low: the ball only rolls and does no damage.
    bool IsNoDamageHit() const;
    void CheckSlowMo(const glm::vec3& direction);
    void SetPredictedDamages(PawnHandler* thrower);
    int GetCurrentDamagePotential() const;
    // A zone the ball passes during a prediction marks where it was entered.
    void ApplyZoneDecal(engine::Collider* zone, ThrowDecalType type);

    // ---- State -------------------------------------------------------------------------------
    bool Simulating() const { return _simulating; }
    bool Replaying() const { return _replaying; }
    bool ScriptedMoveInProgress() const { return _scriptedMove; }
    PawnHandler* GetThrowingPawn() const { return _throwingPawn.get(); }
    const BallThrowResult& ThrowResult() const { return _ballThrowResult; }
    // Tools and tests may script the recorded flight that a throw of its aim replays.
    BallThrowResult& MutableThrowResult() { return _ballThrowResult; }
    const ThrowSettings& Settings() const { return _throwSettings; }
    // Replaces the designer settings (tests, tools); the stop count follows them.
    void SetThrowSettings(const ThrowSettings& settings);
    engine::Rigidbody* Body() const { return _rigidbody; }
    float FlightDistance() const { return _flightDistance; }
    int BounceCount() const { return _bounceCount; }
    const std::vector<engine::Ref<PawnHandler>>& AlreadyHitPawns() const { return _alreadyHitPawns; }
    bool HitStopWaiting() const { return _hitStopWaiting; }
    // The platform seeds the deflection draws; a fixed seed makes them repeatable.
    void SetRandomSeed(int seed) { _randomGenerator = engine::SeededRandom(seed); }

    bool BallIsInTheAir() const { return _ballIsInTheAir; }
    void SetBallIsInTheAir(bool value) { _ballIsInTheAir = value; }
    bool BallBouncedFromWallLastFlight() const { return _ballBouncedFromWallLastFlight; }
    void SetBallBouncedFromWallLastFlight(bool value) { _ballBouncedFromWallLastFlight = value; }
    bool BallBounceHitLastFlight() const { return _ballBounceHitLastFlight; }
    void SetBallBounceHitLastFlight(bool value) { _ballBounceHitLastFlight = value; }
    int NumberOfHitsInLastFlight() const { return _numberOfHitsInLastFlight; }
    void SetNumberOfHitsInLastFlight(int value) { _numberOfHitsInLastFlight = value; }
    int NumberOfKOsInLastFlight() const { return _numberOfKOsInLastFlight; }
    void SetNumberOfKOsInLastFlight(int value) { _numberOfKOsInLastFlight = value; }
    // A level script may name a pawn that catches every ball it touches.
    PawnHandler* CatcherOfAnyBall() const { return _catcherOfAnyBall.get(); }
    void SetCatcherOfAnyBall(PawnHandler* pawn);

private:
    void ResetBall();
    // `joinAt`: where the body starts, when not at `startPosition` (the end of the prediction's
    // straight stretch); the flight is measured from `startPosition` all the same.
    void StartFlight(const ThrowAimData& aimData, const glm::vec3& startPosition, const glm::vec3* joinAt = nullptr);
    // One physics step of a flight in physics mode (run after the engine's step).
    void PhysicsModeStep();
    // One physics step along the recorded prediction.
    void ReplayStep();
    // Feeds the recorded collisions below `below`; true when one ended the replay.
    bool FeedRecordedCollisions(int below);
    void StopReplaying(const glm::vec3& velocity);
    void PlaceBody(const glm::vec3& position);
    // The flight ended at rest: a resting ball on the board.
    void BecomeRestingBall();
    float PhysicsStepLength() const;
    // The ball passes through its thrower's body until its straight stretch ends.
    void PassThroughThrower(bool pass);
    void ShowDefaultTrail(bool show);
    void UpdateStopTickCount();
    void ClearAnalytics();
    void SendFlightAnalytics();
    void AnalyticsCatchRule(PawnHandler* catcher);
    void ReleaseHitStop();
    engine::Routine HitStopRoutine(float duration);
    bool AlreadyHit(const PawnHandler* pawn) const;
    bool InSameTeamAsThrower(const PawnHandler* pawn) const;
    void TurnVelocityRandomly(float maxDegrees);

    // Designer fields.
    engine::Rigidbody* _rigidbody = nullptr;
    engine::SphereCollider* _sphereCollider = nullptr;
    ThrowSettings _throwSettings;
    std::string _defaultTrailPath;
    engine::Ref<engine::GameObject> _defaultTrail;
    std::string _physicsFluffBall;
    float _gentleHitVelocityThreshold = 8.0f;
    int _invisibleWallPhysicsMask = 0;

    // Flight state.
    bool _simulating = false;
    bool _scriptedMove = false;
    engine::Ref<PawnHandler> _throwingPawn;
    engine::Ref<engine::Collider> _throwerCollider;
    int _bounceCount = 0;
    std::vector<engine::Ref<PawnHandler>> _alreadyHitPawns;
    BallThrowResult _ballThrowResult;
    // Handed out when a prediction is refused, so the real record stays intact.
    BallThrowResult _refusedResult;
    // The board the record was predicted on; a changed board is a new prediction.
    unsigned long long _recordBoardRevision = 0;
    bool _replaying = false;
    int _currentReplaySegment = 0;
    int _nextReplayCollision = 0;
    float _replaySpeed = 0.0f;
    glm::vec3 _lastLocation{0.0f};
    float _flightDistance = 0.0f;
    bool _gravityStarted = false;
    float _adjustedNonGravityLenght = 0.0f;
    int _fixedTickNeededForStop = 10;
    int _fixedTickOnStopCount = 0;
    float _bounceOnSamePointStartTime = 0.0f;
    engine::SeededRandom _randomGenerator;
    glm::vec3 _lastVelocity{0.0f};
    int _damageForFirstHit = 1;
    int _damageForSecondHit = 1;
    bool _isCriticalThrow = false;
    float _aimLineMaxDistanceModifier = 0.0f;
    bool _hitStopWaiting = false;
    engine::Ref<engine::GameObject> _customTrail;
    engine::Ref<engine::GameObject> _physicsFluffBallInstance;
    bool _fluffTracking = false;

    bool _ballIsInTheAir = false;
    bool _ballBouncedFromWallLastFlight = false;
    bool _ballBounceHitLastFlight = false;
    int _numberOfHitsInLastFlight = 0;
    int _numberOfKOsInLastFlight = 0;
    engine::Ref<PawnHandler> _catcherOfAnyBall;

    int _analytics_hitCount = 0;
    bool _analytics_catch = false;
    bool _analytics_pass = false;
    bool _analytics_wall = false;
    bool _analytics_bounceHit = false;
};

} // namespace virel
