// The ball's flight: launching, the physics-mode and replay steps, the
// hand-stepped prediction, completing a flight and scripted moves.
#include "game/Core/BoardItems/DynamicBallHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Abilities/IBallThrowEventsHandler.h"
#include "game/Core/Abilities/IDeflectBallHit.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/PhysicsFluffBall.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/HelperClasses/ThreadSafeRandom.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DynamicBallHandler);

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
constexpr float kFallbackStepLength = 0.02f;
// Seconds of game time on one spot that end a real flight.
constexpr float kSameSpotRestTime = 0.25f;
// How far short of what it hit the prediction's straight stretch stops.
constexpr float kStraightStretchClearance = 0.05f;

glm::vec3 ThrowDirection(const ThrowAimData& aimData) {
    return glm::vec3(std::cos(aimData.Angle), 0.0f, std::sin(aimData.Angle));
}

BoardManager* Board() { return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr; }

} // namespace

DynamicBallHandler::DynamicBallHandler() : _randomGenerator(ThreadSafeRandom::TickCount()) {}

DynamicBallHandler::~DynamicBallHandler() = default;

void DynamicBallHandler::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        engine::Json& out = *archive.output();
        out["_throwSettings"] = engine::ToJsonValue(_throwSettings);
        out["_defaultTrail"] = _defaultTrailPath;
        out["_physicsFluffBall"] = _physicsFluffBall;
        out["_gentleHitVelocityThreshold"] = _gentleHitVelocityThreshold;
        out["_invisibleWallPhysicsMask"] = _invisibleWallPhysicsMask;
        return;
    }
    if (const engine::Json* fields = archive.input(); fields != nullptr && fields->is_object()) {
        if (auto it = fields->find("_throwSettings"); it != fields->end()) {
            _throwSettings = ThrowSettings::FromField(*it, archive.context());
        }
    }
    archive.Field("_defaultTrail", _defaultTrailPath);
    archive.Field("_physicsFluffBall", _physicsFluffBall);
    archive.Field("_gentleHitVelocityThreshold", _gentleHitVelocityThreshold);
    archive.Field("_invisibleWallPhysicsMask", _invisibleWallPhysicsMask);
}

void DynamicBallHandler::Awake() {
    _alreadyHitPawns.reserve(3);
    _rigidbody = gameObject()->GetComponent<engine::Rigidbody>();
    _sphereCollider = gameObject()->GetComponent<engine::SphereCollider>();
    if (_sphereCollider == nullptr) {
        VirelLog::Error("DynamicBallHandler on '" + gameObject()->name() +
                        "' has no SphereCollider; one of the ball's default size is added");
        _sphereCollider = gameObject()->AddComponent<engine::SphereCollider>();
        _sphereCollider->SetRadius(ThrowSettings::defaultBallRadius);
    }
    if (_rigidbody == nullptr) {
        VirelLog::Error("DynamicBallHandler on '" + gameObject()->name() +
                        "' has no Rigidbody; a default one is added");
        _rigidbody = gameObject()->AddComponent<engine::Rigidbody>();
        _rigidbody->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    }
    if (!_defaultTrailPath.empty()) {
        engine::Transform* trail = transform()->Find(_defaultTrailPath);
        if (trail == nullptr) {
            VirelLog::Error("DynamicBallHandler: the default trail '" + _defaultTrailPath + "' is not a child of the ball");
        } else {
            _defaultTrail = trail->gameObject();
        }
    }
    UpdateStopTickCount();
    engine::Physics::SetGravity(glm::vec3(0.0f, _throwSettings._gravity, 0.0f));
    if (!_physicsFluffBallInstance && !_physicsFluffBall.empty()) {
        engine::Transform* parent = transform()->parent();
        engine::GameObject* fluff = engine::Templates::Instantiate(_physicsFluffBall, transform()->position(),
                                                                   kNoRotation, parent);
        if (fluff == nullptr) {
            VirelLog::Error("DynamicBallHandler: the fluff ball template '" + _physicsFluffBall + "' gave no object");
        }
        _physicsFluffBallInstance = fluff;
        _fluffTracking = false;
        if (fluff != nullptr) {
            if (auto* follower = fluff->GetComponent<PhysicsFluffBall>()) {
                follower->SetDynamicBall(this);
                follower->SetTracking(false);
            }
        }
    }
}

void DynamicBallHandler::SetThrowSettings(const ThrowSettings& settings) {
    _throwSettings = settings;
    UpdateStopTickCount();
    engine::Physics::SetGravity(glm::vec3(0.0f, _throwSettings._gravity, 0.0f));
}

void DynamicBallHandler::UpdateStopTickCount() {
    const float step = PhysicsStepLength();
    _fixedTickNeededForStop = static_cast<int>(_throwSettings._ballStopDuration / step);
}

float DynamicBallHandler::PhysicsStepLength() const {
    const float step = engine::Time::fixedDeltaTime();
    if (step > 0.0f) {
        return step;
    }
    // A hit stop (step 0) never lasts into a prediction, but the base step is known anyway.
    if (kestrel::Service<GameSpeedManager>::IsValid()) {
        const float base = kestrel::Service<GameSpeedManager>::Instance()->StartFixedDeltaTime();
        if (base > 0.0f) {
            return base;
        }
    }
    return kFallbackStepLength;
}

void DynamicBallHandler::SetCatcherOfAnyBall(PawnHandler* pawn) { _catcherOfAnyBall = pawn; }

// ---- Launching -----------------------------------------------------------------------------------

void DynamicBallHandler::ResetBall() {
    _alreadyHitPawns.clear();
    _bounceCount = 0;
    _flightDistance = 0.0f;
    _gravityStarted = false;
    if (_rigidbody != nullptr) {
        _rigidbody->SetUseGravity(false);
    }
    _fixedTickOnStopCount = 0;
    _bounceOnSamePointStartTime = 0.0f;
    _ballBouncedFromWallLastFlight = false;
    _ballBounceHitLastFlight = false;
    _numberOfHitsInLastFlight = 0;
    _numberOfKOsInLastFlight = 0;
}

float DynamicBallHandler::GetAdjustedThrowPower(const ThrowAimData& aimData) const {
    float power = aimData.Power;
    if (aimData.IsCritical && !_simulating) {
        power *= _throwSettings.criticalThrowSpeedMultiplier;
    }
    return power;
}

float DynamicBallHandler::GetAdjustedNonGravityFlightLenght(const ThrowAimData& aimData) const {
    const float power = GetAdjustedThrowPower(aimData);
    return _throwSettings._nonGravityFlightLenghtMin +
           power * (_throwSettings._nonGravityFlightLenghtMax - _throwSettings._nonGravityFlightLenghtMin);
}

void DynamicBallHandler::StartThrow(const ThrowAimData& aimData) {
    glm::vec3 start(0.0f);
    if (aimData.Thrower != nullptr) {
        start = aimData.Thrower->transform()->position();
    } else {
        VirelLog::Error("StartThrow: the aim names no thrower; the ball starts at the origin");
    }
    StartThrow(aimData, start + glm::vec3(0.0f, 1.0f, 0.0f));
}

void DynamicBallHandler::StartThrow(const ThrowAimData& aimData, const glm::vec3& startPosition) {
    if (_rigidbody == nullptr) {
        return;
    }
    ResetBall();
    ClearAnalytics();
    StartFlight(aimData, startPosition);
    SetPredictedDamages(aimData.Thrower);
    OnBallMovementStarted(this);
}

void DynamicBallHandler::StartThrow_ManagedAbility(const ThrowAimData& aimData, const glm::vec3& startPosition) {
    StartThrow(aimData, startPosition);
    // The whole flag word, not a bit test: a counter-throw at a target with the counter buff alone.
    if (aimData.ImmediatelyHitPawn != nullptr &&
        aimData.ImmediatelyHitPawn->GetBuffFlags() == BaseBuffComponent::CounterBuff) {
        _adjustedNonGravityLenght = 0.0f;
    }
}

void DynamicBallHandler::StartFlight(const ThrowAimData& aimData, const glm::vec3& startPosition,
                                     const glm::vec3* joinAt) {
    if (_ballIsInTheAir) {
        CompleteThrow();
    }
    // A scripted move may end in a launch from where it left the ball.
    _scriptedMove = false;
    const bool real = !_simulating;
    ShowDefaultTrail(real && !_customTrail);

    _throwingPawn = aimData.Thrower;
    _throwerCollider = nullptr;
    if (aimData.Thrower != nullptr) {
        _throwerCollider = ThrowHelper::BodyColliderOf(aimData.Thrower, _throwSettings._pawnTag.c_str());
    }
    // Every flight starts from rest, so that one aim always flies the same way. Placed first, a
    // parked ball's body joins the world where the flight starts instead of jumping there.
    _rigidbody->SetPositionAndRotation(joinAt != nullptr ? *joinAt : startPosition, kNoRotation);
    gameObject()->SetActive(true);
    if (_rigidbody->isKinematic()) {
        _rigidbody->SetIsKinematic(false);
    }
    _rigidbody->SetAngularVelocity(glm::vec3(0.0f));
    _lastLocation = startPosition;

    const float power = GetAdjustedThrowPower(aimData);
    _adjustedNonGravityLenght = GetAdjustedNonGravityFlightLenght(aimData);
    _isCriticalThrow = aimData.IsCritical;
    const glm::vec3 velocity = ThrowDirection(aimData) * power * _throwSettings._dynamicBallThrowMult;
    _rigidbody->SetVelocity(velocity);
    _replaySpeed = glm::length(velocity);
    _lastVelocity = velocity;

    _ballIsInTheAir = true;
    PassThroughThrower(true);

    if (PawnHandler* target = aimData.ImmediatelyHitPawn) {
        IDeflectBallHit* deflect = nullptr;
        if (!target->TryGetAbilityComponent(deflect) || !deflect->TryDeflect()) {
            _alreadyHitPawns.emplace_back(target);
            HitEnemyPawn(target, joinAt != nullptr ? startPosition : transform()->position(), velocity);
        }
    }

    if (real) {
        PhysicsFluffToTrackBall(true);
        if (PawnHandler* thrower = aimData.Thrower) {
            IBallThrowEventsHandler* events = nullptr;
            if (thrower->TryGetAbilityComponent(events)) {
                events->OnThrowStarted(this);
            }
        }
        BoardManager* board = Board();
        const bool sameBoard = board == nullptr || board->BoardRevision() == _recordBoardRevision;
        _replaying = _ballThrowResult.SimulatedPositions().size() > 1 && _ballThrowResult.AimData() == aimData &&
                     sameBoard;
    }
    _currentReplaySegment = 0;
    _nextReplayCollision = 0;
}

void DynamicBallHandler::PlaceBody(const glm::vec3& position) {
    _rigidbody->SetPosition(position);
}

// ---- Physics steps ---------------------------------------------------------------------------------

void DynamicBallHandler::FixedUpdate() {
    if (!_ballIsInTheAir || _simulating || _rigidbody == nullptr) {
        return;
    }
    if (_replaying) {
        ReplayStep();
    } else {
        PhysicsModeStep();
    }
}

void DynamicBallHandler::PhysicsModeStep() {
    if (_rigidbody->isKinematic()) {
        return;
    }
    const bool real = !_simulating;
    _lastVelocity = _rigidbody->velocity();
    const glm::vec3 position = _rigidbody->position();

    const float horizontalTravel = std::abs(position.x - _lastLocation.x) + std::abs(position.z - _lastLocation.z);
    if (horizontalTravel < BouncingSameSpotThreshold) {
        const float now = engine::Time::time();
        if (_bounceOnSamePointStartTime == 0.0f) {
            _bounceOnSamePointStartTime = now;
        } else if (now - _bounceOnSamePointStartTime > kSameSpotRestTime) {
            _bounceOnSamePointStartTime = 0.0f;
            CompleteThrow();
            if (real) {
                BecomeRestingBall();
            }
            if (kestrel::Service<GameSpeedManager>::IsValid()) {
                kestrel::Service<GameSpeedManager>::Instance()->PopTimeScaleRequest(this);
            }
            return;
        }
    } else {
        _bounceOnSamePointStartTime = 0.0f;
    }

    _flightDistance += glm::distance(_lastLocation, position);
    _lastLocation = position;
    if (real) {
        OnBallDistanceUpdated(_flightDistance);
    }

    if (!_gravityStarted && _flightDistance >= _adjustedNonGravityLenght) {
        _rigidbody->SetUseGravity(true);
        _gravityStarted = true;
        PassThroughThrower(false);
    } else if (_ballIsInTheAir) {
        const glm::vec3 velocity = _rigidbody->velocity();
        const float squaredSpeed = glm::dot(velocity, velocity);
        if (real) {
            OnBallVelocity(squaredSpeed, this);
        }
        if (squaredSpeed <= VelocityThreshold) {
            if (++_fixedTickOnStopCount >= _fixedTickNeededForStop) {
                CompleteThrow();
                if (real) {
                    BecomeRestingBall();
                }
                return;
            }
        } else {
            _fixedTickOnStopCount = 0;
        }
    }

    if (real) {
        CheckSlowMo(_rigidbody->velocity());
    }
}

void DynamicBallHandler::ReplayStep() {
    if (!(_replaySpeed > 0.0f)) {
        StopReplaying(glm::vec3(0.0f));
        return;
    }
    OnBallVelocity(_replaySpeed * _replaySpeed, this);
    if (!_rigidbody->isKinematic()) {
        _rigidbody->SetIsKinematic(true);
    }
    const std::vector<SimulatedPathData>& points = _ballThrowResult.SimulatedPositions();
    const int count = static_cast<int>(points.size());
    int segment = _currentReplaySegment;
    if (segment + 1 >= count) {
        VirelLog::Error("The playback has run out of bounds. CurrentSegment " + std::to_string(segment) +
                        " / PointCount " + std::to_string(count));
        StopReplaying(_rigidbody->velocity());
        return;
    }
    float step = _replaySpeed * engine::Time::fixedDeltaTime();
    while (true) {
        const SimulatedPathData& current = points[segment];
        if (FeedRecordedCollisions(current.NextCollisionIndex)) {
            return;
        }
        const SimulatedPathData& next = points[segment + 1];
        const float remaining = std::max(next.Distance - _flightDistance, 0.0f);
        const glm::vec3 delta = next.Position - current.Position;
        const float length = glm::length(delta);
        const glm::vec3 direction = length > 1e-5f ? delta / length : glm::vec3(0.0f);

        if (step <= remaining) {
            PlaceBody(next.Position - remaining * direction);
            CheckSlowMo(direction * _replaySpeed);
            _flightDistance += step;
            return;
        }
        if (segment >= count - 2) {
            PlaceBody(next.Position);
            _flightDistance = next.Distance;
            if (FeedRecordedCollisions(next.NextCollisionIndex)) {
                return;
            }
            CheckSlowMo(direction * _replaySpeed);
            StopReplaying(direction * _replaySpeed);
            return;
        }
        _flightDistance += remaining;
        // A recorded stop gives no speed ratio: physics carries the ball on from the next point.
        const float ratio = current.Speed > 0.0f ? next.Speed / current.Speed : 0.0f;
        if (!(current.Speed > 0.0f) || !std::isfinite(ratio)) {
            PlaceBody(next.Position);
            _flightDistance = next.Distance;
            StopReplaying(direction * next.Speed);
            return;
        }
        _replaySpeed *= ratio;
        step -= remaining;
        segment += 1;
        _currentReplaySegment = segment;
    }
}

bool DynamicBallHandler::FeedRecordedCollisions(int below) {
    const std::vector<SimulatedCollisionData>& collisions = _ballThrowResult.SimulatedCollisions();
    const int limit = std::min(below, static_cast<int>(collisions.size()));
    while (_nextReplayCollision < limit) {
        // Copied: a fed contact may complete the throw, which empties the record.
        const SimulatedCollisionData contact = collisions[_nextReplayCollision];
        ++_nextReplayCollision;
        HandleCollisionEnter(contact.HitObject.get(), contact.Point, contact.Normal, contact.Impulse,
                             contact.RelativeVelocity, contact.LastFrameVelocity);
        if (!_replaying || !_ballIsInTheAir) {
            // A catch ended the flight; a ball that left play raises no contact end.
            return true;
        }
        HandleCollisionExit();
    }
    return false;
}

void DynamicBallHandler::StopReplaying(const glm::vec3& velocity) {
    if (_rigidbody->isKinematic()) {
        _rigidbody->SetIsKinematic(false);
    }
    _rigidbody->SetVelocity(velocity);
    _replaying = false;
}

void DynamicBallHandler::BecomeRestingBall() {
    if (BoardManager* board = Board()) {
        board->TransformDynamicBallToStaticOne();
    }
}

// ---- Prediction ------------------------------------------------------------------------------------

const BallThrowResult& DynamicBallHandler::CalculateBallPath(const ThrowAimData& aimData) {
    BoardManager* board = Board();
    const unsigned long long revision = board != nullptr ? board->BoardRevision() : 0;
    if (_ballThrowResult.AimData() == aimData && _recordBoardRevision == revision &&
        !_ballThrowResult.SimulatedPositions().empty()) {
        return _ballThrowResult;
    }
    if (_ballIsInTheAir || _scriptedMove || _simulating) {
        // Simulating now would complete the real flight and overwrite the record it replays.
        VirelLog::Error("CalculateBallPath: a prediction was asked for while the ball is moving; it is refused");
        return _refusedResult;
    }
    if (aimData.Thrower == nullptr || _rigidbody == nullptr) {
        VirelLog::Error("CalculateBallPath: the aim names no thrower; nothing is predicted");
        return _refusedResult;
    }

    _simulating = true;
    _aimLineMaxDistanceModifier = 0.0f;
    ResetBall();
    const glm::vec3 launch = aimData.Thrower->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 direction = ThrowDirection(aimData);

    // The straight stretch is measured before the ball joins the world: a sweep that starts
    // inside the ball's own sphere finds nothing but costs a penetration solve. It passes
    // through the thrower, as the ball itself does.
    const engine::Collider* thrower = ThrowHelper::BodyColliderOf(aimData.Thrower, _throwSettings._pawnTag.c_str());
    float straight = GetAdjustedNonGravityFlightLenght(aimData);
    if (straight > 0.0f) {
        engine::RaycastHit hit;
        const float radius = _sphereCollider != nullptr ? _sphereCollider->radius() : ThrowSettings::defaultBallRadius;
        if (engine::Physics::SphereCastPast(thrower, launch, radius, direction, hit, straight)) {
            straight = std::max(0.0f, hit.distance - kStraightStretchClearance);
        }
    }

    const glm::vec3 stretchEnd = launch + straight * direction;
    StartFlight(aimData, launch, straight > 0.0f ? &stretchEnd : nullptr);
    _ballThrowResult.ResetWithNewAimData(aimData);
    _recordBoardRevision = revision;
    _ballThrowResult.AddPathPoint(launch);
    _ballThrowResult.AddSimulationPoint(launch, glm::length(_rigidbody->velocity()), 0.0f);

    const bool autoSimulation = engine::Physics::autoSimulation();
    engine::Physics::SetAutoSimulation(false);

    if (straight > 0.0f && _ballIsInTheAir) {
        // The body started at the stretch's end: the record and the step's rules follow it there.
        _ballThrowResult.AddPathPoint(stretchEnd);
        PhysicsModeStep();
        if (_ballIsInTheAir) {
            _ballThrowResult.AddSimulationPoint(*_rigidbody, _flightDistance);
        }
    }

    const float step = PhysicsStepLength();
    for (int i = 0; _ballIsInTheAir; ++i) {
        if (i >= SIMULATION_TICK_LIMIT ||
            _flightDistance >= _throwSettings._aimLineLength + _aimLineMaxDistanceModifier) {
            CompleteThrow();
            break;
        }
        engine::Physics::Simulate(step);
        if (!_ballIsInTheAir) {
            break;
        }
        PhysicsModeStep();
        if (!_ballIsInTheAir) {
            break;
        }
        _ballThrowResult.AddPathPoint(_rigidbody->position());
        _ballThrowResult.AddSimulationPoint(*_rigidbody, _flightDistance);
    }

    gameObject()->SetActive(false);
    engine::Physics::SetAutoSimulation(autoSimulation);
    _simulating = false;
    return _ballThrowResult;
}

// ---- Ending a flight -------------------------------------------------------------------------------

void DynamicBallHandler::CompleteThrow() {
    _ballIsInTheAir = false;
    if (_rigidbody != nullptr) {
        if (_rigidbody->isKinematic()) {
            _rigidbody->SetIsKinematic(false);
        }
        _rigidbody->SetVelocity(glm::vec3(0.0f));
        _rigidbody->SetAngularVelocity(glm::vec3(0.0f));
    }
    // Switched off, the ball leaves the world and its passing through the thrower with it.
    gameObject()->SetActive(false);
    _replaying = false;
    if (_simulating) {
        return;
    }
    if (_customTrail) {
        _customTrail->SetActive(false);
        _customTrail = nullptr;
    }
    if (kestrel::Service<GameSpeedManager>::IsValid()) {
        kestrel::Service<GameSpeedManager>::Instance()->SetSlowmo(false, this, false, 0.0f);
    }
    PhysicsFluffToTrackBall(false);
    if (PawnHandler* thrower = _throwingPawn.get()) {
        IBallThrowEventsHandler* events = nullptr;
        if (thrower->TryGetAbilityComponent(events)) {
            events->OnThrowCompleted(this);
        }
    }
    SendFlightAnalytics();
    OnBallMovementStopped(this);
    _ballThrowResult.ResetWithNewAimData(ThrowAimData());
}

// ---- Scripted moves, trails and the fluff ball ---------------------------------------------------

void DynamicBallHandler::StartKinematicMovement() {
    if (_ballIsInTheAir) {
        CompleteThrow();
    }
    if (_rigidbody == nullptr) {
        return;
    }
    _scriptedMove = true;
    gameObject()->SetActive(true);
    _rigidbody->SetIsKinematic(true);
    ShowDefaultTrail(!_customTrail);
}

void DynamicBallHandler::CompleteKinematicMovement() {
    _scriptedMove = false;
    if (_rigidbody != nullptr && _rigidbody->isKinematic()) {
        _rigidbody->SetIsKinematic(false);
    }
    gameObject()->SetActive(false);
}

void DynamicBallHandler::SetCustomTrailForFlight(engine::GameObject* trail) {
    if (trail == nullptr) {
        return;
    }
    trail->transform()->SetParent(transform(), false);
    trail->transform()->SetLocalPosition(glm::vec3(0.0f));
    trail->SetActive(true);
    _customTrail = trail;
    ShowDefaultTrail(false);
}

void DynamicBallHandler::ShowDefaultTrail(bool show) {
    if (_defaultTrail) {
        _defaultTrail->SetActive(show);
    }
}

void DynamicBallHandler::PhysicsFluffToTrackBall(bool track) {
    _fluffTracking = track && static_cast<bool>(_physicsFluffBallInstance);
    if (_physicsFluffBallInstance) {
        if (auto* follower = _physicsFluffBallInstance->GetComponent<PhysicsFluffBall>()) {
            follower->SetTracking(_fluffTracking);
        }
    }
}

void DynamicBallHandler::LateUpdate() {
    // A fluff ball with its own follower moves itself.
    if (_fluffTracking && _physicsFluffBallInstance &&
        _physicsFluffBallInstance->GetComponent<PhysicsFluffBall>() == nullptr) {
        _physicsFluffBallInstance->transform()->SetPosition(transform()->position());
    }
}

void DynamicBallHandler::PassThroughThrower(bool pass) {
    const engine::Collider* thrower = _throwerCollider.get();
    if (thrower == nullptr || _sphereCollider == nullptr || !thrower->isActiveAndEnabled() ||
        !_sphereCollider->isActiveAndEnabled()) {
        return;  // a pair that is not in the world has nothing to pass through
    }
    engine::Physics::IgnoreCollision(_sphereCollider, thrower, pass);
}

} // namespace virel
