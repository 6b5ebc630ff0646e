/*
 * Shoves a pawn hit by the ball onto a neighbouring tile and leaves its ball behind, or only drops
 * the ball beside it when it cannot be moved. ApplyBallShotSecondaryEffect drives this:
 * CalculatePushDestination picks the tile, and the board's move runs PushBackRoutine as its tween.
 * Destinations stay in _activelyPushedTiles until their move is done, so that two pawns are not
 * shoved onto the same tile. Separately, the pawn's aim events turn the hand offset and show the
 * charge effect; the last offset also places the push effect. The remaining methods hand out
 * sounds, the trail and the hit effect pool.
 */
#include "game/AbilityComponents/KnockBackDisarmAbility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/PoolManager.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/HelperClasses/ParticleSystemDeactivator.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(KnockBackDisarmAbility);

namespace {

constexpr float kRadToDeg = 57.29578f;
// A sideways shove against the ball's smaller component is allowed only for a
// ball flying within 10 degrees of an axis.
constexpr float kThirdDirectionMaxAngle = 100.0f;

// Zero counts as positive, so a direction built from it always has a length of one tile: a ball
// flying at (5, 0, 0) gets (0, 1) as its secondary direction.
int SignOf(float value) { return value >= 0.0f ? 1 : -1; }

// A hidden child of the ability's object; none for an unset template.
engine::GameObject* MakeHiddenChild(const std::string& effectTemplate, engine::Transform* parent) {
    if (effectTemplate.empty() || parent == nullptr) {
        return nullptr;
    }
    engine::GameObject* instance =
        engine::Templates::Instantiate(effectTemplate, parent->position(), parent->rotation(), parent);
    if (instance != nullptr) {
        instance->SetActive(false);
    }
    return instance;
}

} // namespace

void KnockBackDisarmAbility::Serialize(engine::Archive& archive) {
    PassiveAbilityComponent::Serialize(archive);
    archive.Field("_pushMovementSpeed", _pushMovementSpeed);
    archive.Field("_chargeVFX_Template", _chargeVFX_Template);
    archive.Field("_targetPushVFX_Template", _targetPushVFX_Template);
    archive.Field("_impactVFX_Template", _impactVFX_Template);
    archive.Field("_ballTrailVFX_Template", _ballTrailVFX_Template);
    BoardFieldIO::Point(archive, "_handVFX_relativeOffset", _handVFX_relativeOffset);
    archive.Field("_handVFX_lingerSeconds", _handVFX_lingerSeconds);
    archive.Field("_hitSFX", _hitSFX);
    archive.Field("_throwSFX", _throwSFX);
    archive.Field("_criticalThrowSFX", _criticalThrowSFX);
    archive.Field("_hitDamageSFX", _hitDamageSFX);
    archive.Field("_aimStartSFX", _aimStartSFX);
    archive.Field("_aimStopSFX", _aimStopSFX);
}

void KnockBackDisarmAbility::Init(PawnHandler* pawnHandler) {
    PassiveAbilityComponent::Init(pawnHandler);
    _activelyPushedTiles.clear();
    _activelyPushedTiles.reserve(3);
    // Drops the listeners of an earlier Init first; otherwise a second run would make each aim
    // event arrive twice.
    Unsubscribe();
    if (pawnHandler != nullptr) {
        pawnHandler->OnAimingChanged.Add(this, [this](bool aiming) { OnAimingChanged(aiming); });
        pawnHandler->OnAimDirectionChanged.Add(this, [this](const ThrowAimData& aim) { OnAimDirectionChanged(aim); });
        _subscribedPawn = pawnHandler;
    }
    // Init may run again when the composition is re-initialised; keep one set of instances.
    if (!_chargeVFX_Instance) {
        _chargeVFX_Instance = MakeHiddenChild(_chargeVFX_Template, transform());
    }
    if (!_targetPushVFX_Instance) {
        _targetPushVFX_Instance = MakeHiddenChild(_targetPushVFX_Template, transform());
    }
    if (!_impactVFX_Instance) {
        _impactVFX_Instance = MakeHiddenChild(_impactVFX_Template, transform());
        if (engine::GameObject* impact = _impactVFX_Instance.get()) {
            if (impact->GetComponent<ParticleSystemDeactivator>() == nullptr) {
                impact->AddComponent<ParticleSystemDeactivator>();
            }
        }
    }
    if (!_ballTrailVFX_Instance) {
        _ballTrailVFX_Instance = MakeHiddenChild(_ballTrailVFX_Template, transform());
    }
    // Gives the offset its height before the first aim. Later aims turn it about the vertical axis
    // only, which leaves the height as it is.
    _cachedHandOffset.y = _handVFX_relativeOffset.y;
}

void KnockBackDisarmAbility::OnDestroy() { Unsubscribe(); }

// Works on the pawn remembered when subscribing, which need not be the one Init is being given
// now. If that pawn no longer exists, there is nothing to remove.
void KnockBackDisarmAbility::Unsubscribe() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnAimingChanged.RemoveAll(this);
        pawn->OnAimDirectionChanged.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
}

void KnockBackDisarmAbility::OnAimingChanged(bool aiming) {
    if (aiming) {
        _aimStartSFX.Post(gameObject());
        return;
    }
    // The charge effect is hidden when aiming ends but not shown when it begins: it first appears
    // with a direction, once its place is known.
    if (engine::GameObject* charge = _chargeVFX_Instance.get()) {
        charge->SetActive(false);
    }
    _aimStopSFX.Post(gameObject());
}

void KnockBackDisarmAbility::OnAimDirectionChanged(const ThrowAimData& aim) {
    // The same yaw the throw gives the ball, so the hand effect sits behind the aim.
    const float yawDegrees = aim.Angle * -kRadToDeg + 90.0f;
    // An angle of pi/2 gives a yaw of 0 and leaves the offset as configured; an angle of 0 gives a
    // yaw of 90 degrees. The result is cached because PushBackRoutine needs it after the throw.
    _cachedHandOffset = engine::EulerToQuat(glm::vec3(0.0f, yawDegrees, 0.0f)) * _handVFX_relativeOffset;
    PawnHandler* pawn = Pawn();
    engine::GameObject* charge = _chargeVFX_Instance.get();
    if (pawn == nullptr || charge == nullptr) {
        return;
    }
    charge->transform()->SetPosition(pawn->transform()->position() + _cachedHandOffset);
    charge->SetActive(true);
}

bool KnockBackDisarmAbility::CalculatePushDestination(TilePos startPos, glm::vec3 velocity, TilePos& destination,
                                                      TilePos& primaryPushDirection, TilePos& secondaryPushDirection,
                                                      TilePos& thirdPushDirection,
                                                      const std::vector<TilePos>& tilesToIgnore) {
    // The larger component decides the first direction, and a tie goes to z. World z is the tile's
    // y. A velocity of (3, 0, -1) gives primary (1, 0), secondary (0, -1) and third (0, 1).
    if (std::fabs(velocity.x) > std::fabs(velocity.z)) {
        primaryPushDirection = TilePos(SignOf(velocity.x), 0);
        secondaryPushDirection = TilePos(0, SignOf(velocity.z));
    } else {
        primaryPushDirection = TilePos(0, SignOf(velocity.z));
        secondaryPushDirection = TilePos(SignOf(velocity.x), 0);
    }
    thirdPushDirection = -secondaryPushDirection;
    destination = startPos;

    BoardManager* board = BoardManager::Instance();
    if (board == nullptr) {
        return false;
    }
    // A tile another pawn is still being shoved to is refused as well, in addition to the board's
    // own check.
    auto usable = [&](TilePos direction) {
        const TilePos target = startPos + direction;
        return board->IsDirectionTraversableAndFree(startPos, direction) &&
               std::find(tilesToIgnore.begin(), tilesToIgnore.end(), target) == tilesToIgnore.end();
    };
    for (const TilePos& direction : {primaryPushDirection, secondaryPushDirection}) {
        if (usable(direction)) {
            destination = startPos + direction;
            return true;
        }
    }
    if (!usable(thirdPushDirection)) {
        return false;
    }
    // The third direction runs against the sideways drift of the ball, so it depends on the angle.
    // For (3, 0, -1) the angle to (0, 1) is about 108 degrees and the push is refused; for (3, 0,
    // -0.3) it is about 96 and the push is allowed. Without horizontal speed there is no angle to
    // measure, and the test is skipped, which also avoids dividing by zero.
    const glm::vec2 flat(velocity.x, velocity.z);
    const float length = glm::length(flat);
    if (length > 0.0f) {
        const glm::vec2 third(static_cast<float>(thirdPushDirection.x), static_cast<float>(thirdPushDirection.y));
        // Rounding can push the product slightly past 1 or -1, where acos returns NaN.
        const float cosine = std::clamp(glm::dot(flat / length, third), -1.0f, 1.0f);
        if (std::acos(cosine) * kRadToDeg >= kThirdDirectionMaxAngle) {
            return false;
        }
    }
    destination = startPos + thirdPushDirection;
    return true;
}

void KnockBackDisarmAbility::ApplyBallShotSecondaryEffect(PawnHandler* thrower, PawnHandler* hitPawn,
                                                          glm::vec3 velocity, bool /*isFirstHit*/) {
    if (hitPawn == nullptr) {
        return;
    }
    _hitSFX.Post(hitPawn->gameObject());
    BoardManager* board = BoardManager::Instance();
    if (board == nullptr) {
        return;
    }
    // Knocked out by this hit: the board's move would put the pawn back on a tile after its
    // knock-out took it off, and the knock-out leaves its ball on its tile anyway.
    if (hitPawn->HP() <= 0) {
        return;
    }
    const TilePos start = hitPawn->MapPos();
    TilePos destination = start;
    TilePos primary, secondary, third;
    const bool found =
        CalculatePushDestination(start, velocity, destination, primary, secondary, third, _activelyPushedTiles);
    // A locked or immovable pawn stays put even when a tile was found. The directions are filled
    // in whatever the result, so the drop can use them.
    if (!found || hitPawn->IsLocked() || hitPawn->Immovable()) {
        DropBallBesidePawn(hitPawn, primary, secondary, third);
        return;
    }
    // Dropped on the start tile before the move begins, so the ball stays there while the pawn is
    // shoved away from it.
    if (hitPawn->IsHoldingBall()) {
        board->DropBallOnTile(hitPawn, start);
    }
    // Reserved before the move starts, so that another hit during the shove picks a different
    // tile. The onDone callback releases it.
    _activelyPushedTiles.push_back(destination);
    // Both callbacks may run after the ability is destroyed, so they hold a checked reference
    // instead of a bare this.
    engine::Ref<KnockBackDisarmAbility> self(this);
    auto tween = [self](TilePos target, PawnHandler* pawn) -> engine::Routine {
        if (!self) {
            return engine::Routine();
        }
        return self->PushBackRoutine(target, pawn);
    };
    auto onDone = [self, destination] {
        if (!self) {
            return;
        }
        auto& tiles = self->_activelyPushedTiles;
        auto it = std::find(tiles.begin(), tiles.end(), destination);
        // The entry can already be gone, since Init clears the list.
        if (it != tiles.end()) {
            tiles.erase(it);
        }
    };
    StartCoroutine(board->CustomMovePawnToTile(hitPawn, thrower, destination, tween,
                                               BoardManager::CustomUndoRule::DisallowUndo, onDone));
    AbilityEvents::NotifyKnockBackDisarmed(Pawn(), hitPawn);
}

// Tries the side the ball came from first, then the other two in reverse. For primary (1, 0) and
// secondary (0, -1) the order is (-1, 0), (0, 1), (0, -1). If none is free, the pawn keeps its
// ball and nothing is notified. The caller must have checked the pawn and the board.
void KnockBackDisarmAbility::DropBallBesidePawn(PawnHandler* hitPawn, TilePos primary, TilePos secondary,
                                                TilePos third) {
    if (!hitPawn->IsHoldingBall()) {
        return;
    }
    BoardManager* board = BoardManager::Instance();
    const TilePos from = hitPawn->MapPos();
    for (const TilePos& direction : {-primary, -secondary, -third}) {
        if (!board->IsDirectionTraversableAndFree(from, direction)) {
            continue;
        }
        board->DropBallOnTile(hitPawn, from + direction);
        board->RunCheckIfPawnCanPickUpBall(hitPawn, false);
        AbilityEvents::NotifyKnockBackDisarmed(Pawn(), hitPawn);
        return;
    }
}

engine::Routine KnockBackDisarmAbility::PushBackRoutine(TilePos targetTile, PawnHandler* pawn) {
    engine::Ref<PawnHandler> mover(pawn);
    if (!mover) {
        co_return;
    }
    const glm::vec3 from = mover->transform()->position();
    const glm::vec3 to = BoardManager::GetWorldPosFromMapPos(targetTile);
    // Measured in tiles from the pawn's current map position, so that position must still be the
    // old one when the tween starts. If it already equals the target, the distance is 0 and the
    // loop is skipped, so the division below never sees a zero.
    const float targetDistance = glm::length(glm::vec2(targetTile - mover->MapPos()));
    float travelled = 0.0f;
    if (engine::GameObject* push = _targetPushVFX_Instance.get()) {
        push->SetActive(true);
    }
    while (travelled < targetDistance && mover) {
        // At the default speed of 20, a frame of 0.02 seconds covers 0.4 tiles: a push of one tile
        // goes through 0.4 and 0.8 and is clamped to 1 on the third step.
        travelled += _pushMovementSpeed * engine::Time::deltaTime();
        const float t = std::clamp(travelled / targetDistance, 0.0f, 1.0f);
        mover->transform()->SetPosition(from + (to - from) * t);
        if (engine::GameObject* push = _targetPushVFX_Instance.get()) {
            push->transform()->SetPosition(mover->transform()->position() + _cachedHandOffset);
        }
        co_await engine::NextFrame{};
    }
    // The routine finishes only after this pause, with the pawn already at its destination and the
    // push effect still showing.
    co_await engine::WaitForSeconds{_handVFX_lingerSeconds};
    if (engine::GameObject* push = _targetPushVFX_Instance.get()) {
        push->SetActive(false);
    }
    // The pawn may have been destroyed during the waits. Setting the exact position also covers
    // the case where the loop did not run.
    if (mover) {
        mover->transform()->SetPosition(to);
    }
}

bool KnockBackDisarmAbility::TryGetBallTrailInstance(engine::GameObject*& instance) {
    instance = _ballTrailVFX_Instance.get();
    return true;
}

bool KnockBackDisarmAbility::TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _throwSFX;
    return true;
}

bool KnockBackDisarmAbility::TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) {
    audioEvent = _criticalThrowSFX;
    return true;
}

// The pool belongs to the pool manager and is only lent out here. Without a manager the result is
// false and the pool null.
bool KnockBackDisarmAbility::TryGetBallHitVFXPool(bool /*isFirstHit*/, Pool<engine::ParticleSystem>*& pool) {
    PoolManager* pools = PoolManager::Instance();
    if (pools == nullptr) {
        pool = nullptr;
        return false;
    }
    pool = &pools->KnockBackImpactVfx();
    return true;
}

bool KnockBackDisarmAbility::TryGetHitDamageAudioEvent(bool /*isFirstHit*/, engine::AudioEvent& audioEvent) {
    audioEvent = _hitDamageSFX;
    return true;
}

} // namespace virel
