// The ball's contact rules: what walls, team-mates and opponents do to it in
// a prediction, a real flight and a replay, and the feel of a hit (deflection,
// hit stop, slow motion, effects), the ball's events and one analytics event
// per throw.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/Core/Abilities/IBallHitDamgeFX.h"
#include "game/Core/Abilities/IBallPassMadeFX.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IDeflectBallHit.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/PoolManager.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/HelperClasses/RandomExtensions.h"

namespace virel {

namespace {

using PoolGetter = PoolManager::EffectPool& (PoolManager::*)();

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

// Null when the service is not valid; the hit stop and slow motion code tests for that and goes
// without.
GameSpeedManager* GameSpeed() {
    return kestrel::Service<GameSpeedManager>::IsValid() ? kestrel::Service<GameSpeedManager>::Instance() : nullptr;
}

// Pawn effects have no particular rotation; environment effects face along the contact normal.
void Spawn(PoolManager::EffectPool& pool, const glm::vec3& position, const glm::vec3* facing) {
    // A pool with no template yields no effect at all, so callers that want a substitute must ask
    // HasTemplate themselves.
    if (!pool.HasTemplate()) {
        return;
    }
    // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is the identity rotation.
    const glm::quat rotation =
        facing != nullptr ? engine::LookRotation(*facing, glm::vec3(0.0f, 1.0f, 0.0f)) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    pool.SpawnFromPool(position, rotation);
}

// The pool is named by a member pointer so that it is fetched only after the service is known to
// be valid.
void Spawn(PoolGetter getter, const glm::vec3& position, const glm::vec3* facing = nullptr) {
    if (!kestrel::Service<PoolManager>::IsValid()) {
        return;
    }
    Spawn((kestrel::Service<PoolManager>::Instance()->*getter)(), position, facing);
}

} // namespace

// ---- Physics notices -------------------------------------------------------------------------------

void DynamicBallHandler::OnCollisionEnter(const engine::Collision& collision) {
    // Physics contacts are ignored during a replay; the replaying branch in HandleCollisionExit is
    // reached only when that method is called directly.
    if (_replaying) {
        return;
    }
    // With no contact points, the ball's own position and a zero normal stand in.
    glm::vec3 point = transform()->position();
    glm::vec3 normal(0.0f);
    if (collision.contactCount() > 0) {
        point = collision.contacts.front().point;
        normal = collision.contacts.front().normal;
    }
    HandleCollisionEnter(collision.gameObject(), point, normal, collision.impulse, collision.relativeVelocity,
                         _lastVelocity);
}

void DynamicBallHandler::OnCollisionExit(const engine::Collision&) {
    if (_replaying) {
        return;
    }
    HandleCollisionExit();
}

// ---- Contact rules ---------------------------------------------------------------------------------

bool DynamicBallHandler::AlreadyHit(const PawnHandler* pawn) const {
    // Compares by identity. HandleCollisionEnter adds a pawn only after this search has failed, so
    // it does not list the same pawn twice.
    for (const engine::Ref<PawnHandler>& hit : _alreadyHitPawns) {
        if (hit.get() == pawn) {
            return true;
        }
    }
    return false;
}

// Without a thrower nobody is a team-mate, so the contact rules treat the pawn as an opponent. The
// thrower itself counts as its own team-mate. The pawn must not be null.
bool DynamicBallHandler::InSameTeamAsThrower(const PawnHandler* pawn) const {
    const PawnHandler* thrower = _throwingPawn.get();
    return thrower != nullptr && pawn->PawnTeam == thrower->PawnTeam;
}

// Turns the velocity about the vertical axis by a random angle between -maxDegrees and maxDegrees.
// Speed and the vertical part stay as they were. The draw advances the ball's generator, so adding
// or removing a call changes the later draws.
void DynamicBallHandler::TurnVelocityRandomly(float maxDegrees) {
    const float degrees = RandomExtensions::GetRandomRange(_randomGenerator, -maxDegrees, maxDegrees);
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    _rigidbody->SetVelocity(turn * _rigidbody->velocity());
}

// Applies the rules in a fixed order, the first match winning: prediction limit, environment, the
// pawn that catches any ball, repeated contact, deflection, team-mate, opponent. In a prediction
// the outcome goes into _ballThrowResult as decals, and damage, effects and board calls are left
// out.
void DynamicBallHandler::HandleCollisionEnter(engine::GameObject* hitObject, const glm::vec3& point,
                                              const glm::vec3& normal, const glm::vec3& impulse,
                                              const glm::vec3& relativeVelocity, const glm::vec3& lastFrameVelocity) {
    if (hitObject == nullptr || _rigidbody == nullptr) {
        return;
    }
    const bool predicting = _simulating;
    if (predicting) {
        // The count rises when a contact ends, so the first three contacts arrive with 0, 1 and 2
        // and are recorded; the fourth arrives with 3 and ends the prediction.
        if (_bounceCount >= 3) {
            CompleteThrow();
            return;
        }
        _ballThrowResult.AddSimulatedCollision(hitObject, point, normal, impulse, relativeVelocity, lastFrameVelocity);
    }

    if (!hitObject->CompareTag(_throwSettings._pawnTag)) {
        if (predicting) {
            _ballThrowResult.AddDecalPoint(ThrowDecalType::Bounce, point, normal);
            return;
        }
        // An equality, not a bit test: the mask must consist of exactly this object's layer. Layer
        // 9 gives 1 << 9 = 512, which matches a mask of 512 but not one of 768.
        const bool invisibleWall = _invisibleWallPhysicsMask == (1 << hitObject->layer());
        OnBouncedFromEnvironment(impulse, point, hitObject, invisibleWall);
        // HitEnemyPawn reads this to tell whether the flight's first hit came off the environment.
        _ballBouncedFromWallLastFlight = true;
        if (invisibleWall) {
            Spawn(&PoolManager::HitInvisibleWallVfx, point, &normal);
        } else if (glm::length(relativeVelocity) <= _gentleHitVelocityThreshold &&
                   kestrel::Service<PoolManager>::IsValid() &&
                   kestrel::Service<PoolManager>::Instance()->HitGroundVfxGentle().HasTemplate()) {
            // The gentle effect is chosen only if its pool has a template; otherwise a slow
            // contact falls through to the normal ground effect instead of showing nothing.
            Spawn(&PoolManager::HitGroundVfxGentle, point, &normal);
        } else {
            Spawn(&PoolManager::HitGroundVfx, point, &normal);
        }
        _analytics_wall = true;
        return;
    }

    PawnHandler* pawn = hitObject->GetComponentInParent<PawnHandler>(true);
    if (pawn == nullptr) {
        return;
    }
    PawnHandler* thrower = _throwingPawn.get();

    // Tested before the turn, the repeat check and the deflection, so this pawn takes the ball
    // whatever its team and even after an earlier contact. The board's answer is not consulted:
    // the throw completes either way.
    if (!predicting && pawn == _catcherOfAnyBall.get()) {
        if (BoardManager* board = Board()) {
            board->TryDynamicBallCatchByAlly(thrower, pawn);
        }
        AnalyticsCatchRule(pawn);
        CompleteThrow();
        Spawn(&PoolManager::PassPlayerTeamVfx, point);
        OnPassMade(nullptr, pawn);
        return;
    }

    // A Team2 thrower's limit takes precedence over the critical one, so a critical throw by Team2
    // still uses RandomRotateAngleOnEnemyTeamThrow. The turn comes before the repeat check, so
    // repeated contacts change the direction too.
    float maxTurn = _throwSettings.RandomRotateAngleOnHit;
    if (thrower != nullptr && thrower->PawnTeam == Team::Team2) {
        maxTurn = _throwSettings.RandomRotateAngleOnEnemyTeamThrow;
    } else if (_isCriticalThrow) {
        maxTurn = _throwSettings.RandomRotateAngleOnCritical;
    }
    TurnVelocityRandomly(maxTurn);

    // A second contact with the same pawn does no damage. A prediction adds no decal for it.
    if (AlreadyHit(pawn)) {
        if (!predicting) {
            OnBouncedFromPawnWithNoDamage(this);
            Spawn(&PoolManager::NonDamagePawnBounceVfx, point);
        }
        return;
    }
    // Listed before the outcome is known, so team-mates and deflecting pawns count as well. If the
    // ball bounces off a team-mate and then meets an opponent, the list holds two pawns and
    // HitEnemyPawn sees no first hit.
    _alreadyHitPawns.emplace_back(pawn);

    const bool teamMate = InSameTeamAsThrower(pawn);
    IDeflectBallHit* deflect = nullptr;
    // CanDeflect is only asked here; TryDeflect runs in the real flight alone, so a prediction
    // does not trigger the deflection.
    if (!teamMate && pawn->TryGetAbilityComponent(deflect) && deflect->CanDeflect()) {
        if (predicting) {
            _ballThrowResult.AddPawnDecals(ThrowDecalType::HitEnemy, pawn);
            if (_throwSettings._showAimLineOffOpponents) {
                _ballThrowResult.AddDecalPoint(ThrowDecalType::Bounce, point, normal);
            } else {
                CompleteThrow();
            }
            return;
        }
        deflect->TryDeflect();
        Spawn(&PoolManager::DeflectVfx, point);
        return;
    }

    if (teamMate) {
        if (predicting) {
            // The thrower is predicted to catch its own ball without further tests. Another
            // team-mate catches only if it holds no ball and can hold one; otherwise the line
            // bounces on.
            if (pawn == thrower) {
                _ballThrowResult.AddPawnDecals(ThrowDecalType::CatchByFriend, pawn);
                CompleteThrow();
            } else if (pawn->IsHoldingBall()) {
                _ballThrowResult.AddDecalPoint(ThrowDecalType::HitFriendAndBounced, point, normal);
            } else if (pawn->CanHoldBall()) {
                _ballThrowResult.AddPawnDecals(ThrowDecalType::CatchByFriend, pawn);
                CompleteThrow();
            } else {
                _ballThrowResult.AddDecalPoint(ThrowDecalType::HitFriendAndBounced, point, normal);
            }
            return;
        }
        BoardManager* board = Board();
        // In the real flight the board decides the catch. Without a board, or when it refuses, the
        // ball bounces off and the throw goes on.
        if (board == nullptr || !board->TryDynamicBallCatchByAlly(thrower, pawn)) {
            OnBouncedFromPawnWithNoDamage(this);
            return;
        }
        AnalyticsCatchRule(pawn);
        CompleteThrow();
        IBallPassMadeFX* passEffect = nullptr;
        // A pass effect from the thrower's ability replaces the pooled one, which is otherwise
        // picked by the catcher's team.
        if (thrower != nullptr && thrower->TryGetAbilityComponent(passEffect)) {
            passEffect->PlayPassMadeVFX(pawn);
        } else {
            Spawn(pawn->PawnTeam == Team::Team1 ? &PoolManager::PassPlayerTeamVfx : &PoolManager::PassAITeamVfx, point);
        }
        OnPassMade(passEffect, pawn);
        return;
    }

    if (predicting) {
        _ballThrowResult.AddPawnDecals(ThrowDecalType::HitEnemy, pawn);
        if (_throwSettings._showAimLineOffOpponents) {
            // Shortens the aim line for each opponent newly met on the predicted path. Repeated
            // contacts and deflecting opponents returned earlier and cost nothing.
            _aimLineMaxDistanceModifier -= _throwSettings._aimLineReductionForHit;
            _ballThrowResult.AddDecalPoint(ThrowDecalType::Bounce, point, normal);
        } else {
            CompleteThrow();
        }
        return;
    }
    // The pawn is already in _alreadyHitPawns, so a rolling touch also uses up its chance to be
    // damaged while it stays listed.
    if (IsNoDamageHit()) {
        Spawn(&PoolManager::NonDamagePawnBounceVfx, point);
        return;
    }
    if (pawn->HP() >= 1) {
        HitEnemyPawn(pawn, point, lastFrameVelocity);
    }
}

// Counts a bounce when the contact ends, in predictions too. The slowdown starts above the limit
// and compounds: with a limit of 2 and a factor of 0.5, the third bounce leaves half the speed and
// the fourth a quarter. A replay scales _replaySpeed instead of the body's velocity.
void DynamicBallHandler::HandleCollisionExit() {
    ++_bounceCount;
    OnBallBounce(_bounceCount);
    if (_bounceCount > _throwSettings._bounceCountToSlowDown) {
        if (_replaying) {
            _replaySpeed *= _throwSettings._bounceSlowMult;
        } else if (_rigidbody != nullptr && !_rigidbody->isKinematic()) {
            _rigidbody->SetVelocity(_rigidbody->velocity() * _throwSettings._bounceSlowMult);
        }
    }
}

// ---- Hits --------------------------------------------------------------------------------------------

void DynamicBallHandler::HitEnemyPawn(PawnHandler* pawn, const glm::vec3& hitPoint, const glm::vec3& velocity) {
    if (pawn == nullptr) {
        return;
    }
    ++_analytics_hitCount;
    // Only a wall touched before the first hit makes a bounce hit; one touched between the first
    // and second hit does not.
    if (_analytics_hitCount == 1 && _analytics_wall) {
        _analytics_bounceHit = true;
    }
    // Read before the board applies the shot, so that the comparison at the end can tell a
    // knock-out by this hit from a pawn that was already down.
    const int hpBefore = pawn->HP();
    // The caller has just listed this pawn, so a size of 1 means that no other pawn was touched
    // before it.
    const bool isFirstHit = _alreadyHitPawns.size() == 1;
    if (_numberOfHitsInLastFlight == 0 && _ballBouncedFromWallLastFlight) {
        _ballBounceHitLastFlight = true;
    }
    ++_numberOfHitsInLastFlight;

    PawnHandler* thrower = _throwingPawn.get();
    if (BoardManager* board = Board()) {
        board->ShotHitEnemyPawn(thrower, pawn, velocity, isFirstHit);
    }

    // A hit during a running hit stop does not start or lengthen one. The duration is chosen after
    // the board has applied the shot, so zero hit points select the knock-out time.
    if (!_hitStopWaiting) {
        const float duration =
            pawn->HP() <= 0 ? _throwSettings._knockoutHitStopTime : _throwSettings._damageHitStopTime;
        if (duration > 0.0f && GameSpeed() != nullptr && gameObject()->activeInHierarchy()) {
            StartCoroutine(HitStopRoutine(duration));
        }
    }

    IBallHitDamgeFX* hitEffect = nullptr;
    PoolManager::EffectPool* ownPool = nullptr;
    // The ability's own pool is used only if it supplies one for this kind of hit; otherwise the
    // effect follows the team of the pawn that was hit.
    if (thrower != nullptr && thrower->TryGetAbilityComponent(hitEffect) &&
        hitEffect->TryGetBallHitVFXPool(isFirstHit, ownPool) && ownPool != nullptr) {
        glm::vec3 at = hitPoint;
        // The exploding throw's blast sits on the ground.
        if (thrower->GetAbilityType() == AbilityTypes::ExplodingThrow) {
            at.y = 0.0f;
        }
        Spawn(*ownPool, at, nullptr);
    } else {
        Spawn(pawn->PawnTeam == Team::Team1 ? &PoolManager::DamagePlayerTeamVfx : &PoolManager::DamageAITeamVfx,
              hitPoint);
    }

    if (hpBefore > 0 && pawn->HP() <= 0) {
        ++_numberOfKOsInLastFlight;
    }
    OnBallHit(_numberOfHitsInLastFlight, hitEffect, this, thrower);
}

engine::Routine DynamicBallHandler::HitStopRoutine(float duration) {
    // Set before the wait, so another hit cannot start a second routine and push a second request.
    _hitStopWaiting = true;
    if (GameSpeedManager* speed = GameSpeed()) {
        speed->PushTimeScaleRequest(0.0f, this);
    }
    // Must be real time: the request sets the time scale to 0, and a wait in scaled time would not
    // end.
    co_await engine::WaitForSecondsRealtime{duration};
    ReleaseHitStop();
}

// Runs both at the end of the routine and from OnDisable. The flag makes sure the request is
// popped once for each push.
void DynamicBallHandler::ReleaseHitStop() {
    if (!_hitStopWaiting) {
        return;
    }
    _hitStopWaiting = false;
    if (GameSpeedManager* speed = GameSpeed()) {
        speed->PopTimeScaleRequest(this);
    }
}

// Without this, the request for a time scale of 0 would stay pushed and the game would remain
// frozen.
void DynamicBallHandler::OnDisable() {
    // A deactivated ball's routines stop, the hit stop's among them.
    ReleaseHitStop();
}

// True only for a ball that is both slow and low. Speeds are compared squared: with a roll speed
// of 2, a velocity of (1, 0, 1) gives 2 < 4 and counts as slow. A replay uses _replaySpeed, not
// the body's velocity.
bool DynamicBallHandler::IsNoDamageHit() const {
    float squaredSpeed = _replaySpeed * _replaySpeed;
    if (!_replaying && _rigidbody != nullptr) {
        const glm::vec3 velocity = _rigidbody->velocity();
        squaredSpeed = glm::dot(velocity, velocity);
    }
    const float rollSpeed = _throwSettings._rollSpeed;
    return squaredSpeed < rollSpeed * rollSpeed && transform()->position().y < _throwSettings._rollHeight;
}

// Looks ahead along the direction for an opponent the ball could still damage. Once the speed
// manager is found, each path ends in one SetSlowmo call, so an earlier request is withdrawn as
// soon as no target remains.
void DynamicBallHandler::CheckSlowMo(const glm::vec3& direction) {
    GameSpeedManager* speed = GameSpeed();
    if (speed == nullptr) {
        return;
    }
    if (IsNoDamageHit()) {
        speed->SetSlowmo(false, this, false, 0.0f);
        return;
    }
    PawnHandler* thrower = _throwingPawn.get();
    const int opponents = thrower != nullptr ? ThrowHelper::OpponentTeamLayerMask(thrower->PawnTeam) : 0;
    const float checkDistance = _throwSettings._slowmoCheckDistance;
    engine::RaycastHit hit;
    // A direction of almost zero length cannot be normalized, and without a thrower the mask is 0;
    // both count as no target.
    if (opponents != 0 && glm::length(direction) > 1e-5f &&
        engine::Physics::SphereCast(transform()->position(), _throwSettings._slowmoCheckRadius, glm::normalize(direction),
                                    hit, checkDistance, opponents)) {
        engine::Collider* collider = hit.collider.get();
        PawnHandler* target = collider != nullptr && collider->gameObject()->CompareTag(_throwSettings._pawnTag)
                                  ? collider->gameObject()->GetComponentInParent<PawnHandler>(true)
                                  : nullptr;
        // Pawns already touched are left out because a further contact would not damage them.
        if (target != nullptr && target->HP() > 0 && !AlreadyHit(target)) {
            const bool potentialKo = GetCurrentDamagePotential() >= target->HP();
            // Falls from 1 at the edge of the check to 0 at contact: a target 1.5 away with a
            // check distance of 6 gives 0.25.
            const float ratio = checkDistance > 0.0f ? hit.distance / checkDistance : 0.0f;
            speed->SetSlowmo(true, this, potentialKo, ratio);
            return;
        }
    }
    speed->SetSlowmo(false, this, false, 0.0f);
}

// Both hits start at 1, and an ability override may replace either value. Charges are added to the
// first hit only: without an override, charges of 1 and 2 give 4 for the first hit and leave 1 for
// the second.
void DynamicBallHandler::SetPredictedDamages(PawnHandler* thrower) {
    _damageForFirstHit = 1;
    _damageForSecondHit = 1;
    if (thrower == nullptr) {
        return;
    }
    IShotDamageOverride* damageOverride = nullptr;
    if (thrower->TryGetAbilityComponent(damageOverride)) {
        _damageForFirstHit = damageOverride->GetShotDamage(1, true);
        _damageForSecondHit = damageOverride->GetShotDamage(1, false);
    }
    // A prediction only reads the charges; the real hit uses them.
    for (IChargedBall* charged : thrower->GetAbilityComponentsOfType<IChargedBall>().ToList()) {
        _damageForFirstHit += charged->PeekExtraDamage();
    }
}

// The first-hit value applies until some pawn is listed; touching a team-mate is enough to switch
// to the second.
int DynamicBallHandler::GetCurrentDamagePotential() const {
    return _alreadyHitPawns.empty() ? _damageForFirstHit : _damageForSecondHit;
}

void DynamicBallHandler::ApplyZoneDecal(engine::Collider* zone, ThrowDecalType type) {
    if (!_simulating || zone == nullptr || _rigidbody == nullptr) {
        return;
    }
    const glm::vec3 position = transform()->position();
    const glm::vec3 velocity = _rigidbody->velocity();
    const float speed = glm::length(velocity);
    // A zone gives no contact normal, so the decal faces against the flight: a velocity of (0, 0,
    // 5) gives (0, 0, -1). A ball nearly at rest gets a zero normal, which avoids dividing by
    // zero.
    const glm::vec3 normal = speed > 1e-5f ? -velocity / speed : glm::vec3(0.0f);
    _ballThrowResult.AddDecalPoint(type, zone->bounds().ClosestPoint(position), normal);
}

// ---- Analytics -------------------------------------------------------------------------------------

void DynamicBallHandler::ClearAnalytics() {
    _analytics_hitCount = 0;
    _analytics_catch = false;
    _analytics_pass = false;
    _analytics_wall = false;
    _analytics_bounceHit = false;
}

// The thrower getting its own ball back counts as a catch, and any other catcher makes it a pass.
// The achievement is reported for Team1 only.
void DynamicBallHandler::AnalyticsCatchRule(PawnHandler* catcher) {
    PawnHandler* thrower = _throwingPawn.get();
    if (catcher != nullptr && catcher == thrower) {
        _analytics_catch = true;
        if (kestrel::Service<AchievementsManager>::IsValid() && catcher->PawnTeam == Team::Team1 &&
            thrower->PawnTeam == Team::Team1) {
            kestrel::Service<AchievementsManager>::Instance()->ReportAchievement(AchievementId::SkillCatchRebound);
        }
        return;
    }
    _analytics_pass = true;
}

// Sends one event for a Team1 throw and nothing for other throws or a missing thrower. The tests
// run in order of precedence: a wall, one hit and then a catch by the thrower is reported as
// ball_BounceHit, because the bounce is tested before the catch.
void DynamicBallHandler::SendFlightAnalytics() {
    PawnHandler* thrower = _throwingPawn.get();
    if (thrower == nullptr || thrower->PawnTeam != Team::Team1) {
        return;
    }
    const char* name = "ball_Miss";
    if (_analytics_bounceHit && _analytics_hitCount > 1) {
        name = "ball_BounceMultiHit";
    } else if (_analytics_bounceHit) {
        name = "ball_BounceHit";
    } else if (_analytics_hitCount > 1) {
        name = "ball_MultiHit";
    } else if (_analytics_catch && _analytics_hitCount == 1) {
        name = "ball_HitCatch";
    } else if (_analytics_catch) {
        name = "ball_Catch";
    } else if (_analytics_pass && _analytics_hitCount == 1) {
        name = "ball_HitPass";
    } else if (_analytics_pass) {
        name = "ball_Pass";
    } else if (_analytics_hitCount == 1) {
        name = "ball_Hit";
    }
    AnalyticsService::SendEventWithLevelInfo(name, {});
}

} // namespace virel
