/*
 * Runs a straight-line dash for one pawn and the ram that may follow it. A toggle highlights the
 * end tiles, a picked tile starts the ExecuteWithTarget coroutine, and that slides the dasher,
 * works out the knock-back from its new tile, settles the ball, then slides the rammed pawn with
 * the same tween. The AI goes through the same steps on a copied AIBoardState, with its own
 * GetTargets overload and ProcessAIBoardState, and nothing there touches the live pawns. Both
 * paths take their push directions from KnockBackDirections, so a change to its order alters play
 * and prediction together.
 */
#include "game/AbilityComponents/RookDashAbility.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/PoolManager.h"
#include "game/HelperClasses/VectorExtensions.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RookDashAbility);

namespace {

using VectorExtensions = Utils::Vector::VectorExtensions;

// glm's constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

// d, d turned a quarter clockwise, and the opposite of that: where a rammed pawn may go.
std::array<TilePos, 3> KnockBackDirections(TilePos d) {
    const TilePos clockwise = VectorExtensions::RotateRightAnglesCW(d, 1);
    // The order is a priority: callers stop at the first free direction, so straight on wins over
    // either side. Straight back is not offered.
    return {d, clockwise, -clockwise};
}

} // namespace

void RookDashAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_dashTrailVFX_template", _dashTrailVFX_template);
    archive.Field("_dashSfx", _dashSfx);
    archive.Field("_impactSfx", _impactSfx);
    archive.Field("_stealBallSfx", _stealBallSfx);
    archive.Field("_tweenSpeed", _tweenSpeed);
    // The negated test also catches NaN. A speed of zero or below would never bring
    // TweenPawnRoutine to its target distance, and its loop would go on for as long as the pawn
    // exists.
    if (archive.IsReading() && !(_tweenSpeed > 0.0f)) {
        VirelLog::Error("RookDashAbility: _tweenSpeed must be above 0; 20 is used");
        _tweenSpeed = 20.0f;
    }
}

void RookDashAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    _targets.reserve(4);
    // The check on the instance keeps a repeated Init from making a second trail. The particle
    // system is looked up with inactive objects included, and the trail then stays inactive until
    // ShowTrail.
    if (!_dashTrailVFX_instance && !_dashTrailVFX_template.empty()) {
        _dashTrailVFX_instance =
            engine::Templates::Instantiate(_dashTrailVFX_template, transform()->position(), kNoRotation, transform());
        if (engine::GameObject* trail = _dashTrailVFX_instance.get()) {
            trail->transform()->SetLocalPosition(glm::vec3(0.0f));
            _trailParticleSystem = trail->GetComponentInChildren<engine::ParticleSystem>(true);
            trail->SetActive(false);
        }
    }
}

void RookDashAbility::OnDestroy() { ToggleableAbilityComponent::OnDestroy(); }

// Refills and returns the member _targets, so the reference holds this result only until the next
// call. It is empty when the pawn or the board is missing.
const std::vector<TilePos>& RookDashAbility::GetTargets() {
    _targets.clear();
    const PawnHandler* pawn = Pawn();
    const BoardManager* board = Board();
    if (pawn == nullptr || board == nullptr) {
        return _targets;
    }
    for (const TilePos& d : PawnMovementCalculationHelper::CardinalDirections) {
        TilePos b = pawn->MapPos();
        int steps = 0;
        // A line never holds more tiles than the board is wide.
        while (steps < BoardManager::BOARD_SIZE && board->IsDirectionTraversable(b, d)) {
            // The walk stops on the tile before a blocked one. From (2, 3) along (1, 0) with (5,
            // 3) blocked, b passes (3, 3) and ends at (4, 3) after two steps.
            const BoardMovableState state = board->GetBoardMovableStateForTile(b + d);
            if (state == BoardMovableState::DynamicBlocked || state == BoardMovableState::KoedVirel) {
                break;
            }
            b += d;
            ++steps;
        }
        // A direction blocked at once yields no target, so a pawn cannot ram a neighbour it
        // already touches: ExecuteWithTarget refuses tiles outside this list.
        if (steps > 0) {
            _targets.push_back(b);
        }
    }
    return _targets;
}

// Walls and the knocked-out marker come from the live board, but the pawns come from the simulated
// state, so a line can end elsewhere than it does in the live overload. An index out of range
// gives an empty list.
std::vector<TilePos> RookDashAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    std::vector<TilePos> targets;
    const BoardManager* board = Board();
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (board == nullptr || actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        return targets;
    }
    const TilePos from = pawns[static_cast<std::size_t>(actingPawnIndex)].MapPos;
    for (const TilePos& d : PawnMovementCalculationHelper::CardinalDirections) {
        TilePos b = from;
        int steps = 0;
        int standing = -1;
        // The knocked-out heroine's marker is no simulated pawn, yet no dash may end on it.
        while (steps < BoardManager::BOARD_SIZE && board->IsDirectionTraversable(b, d) &&
               !state.TryGetPawnAtPosition(b + d, standing) && b + d != board->KoedVirelMapPos()) {
            b += d;
            ++steps;
        }
        if (steps > 0) {
            targets.push_back(b);
        }
    }
    return targets;
}

void RookDashAbility::OnToggleChanged() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    // Only a Team1 pawn gets clickable tiles; for other pawns the toggle just sends the event. The
    // callback holds a Ref instead of a bare this, because the highlights may be clicked after the
    // component has gone.
    if (IsToggledOn() && pawn != nullptr && board != nullptr && pawn->PawnTeam == Team::Team1) {
        board->ClearAllTileHighlights();
        engine::Ref<RookDashAbility> self(this);
        board->HighlightAbilityTiles(GetTargets(), [self](TilePos tile) {
            if (RookDashAbility* ability = self.get()) {
                ability->OnAbilityTilePicked(tile);
            }
        });
    }
    AbilityEvents::NotifyRookDashReady(pawn, IsToggledOn());
}

void RookDashAbility::OnAbilityTilePicked(TilePos tile) {
    const PawnHandler* pawn = Pawn();
    if (!IsToggledOn() || pawn == nullptr) {
        return;
    }
    // Tested before the toggle is switched off, so a pick refused for lack of AP leaves the
    // ability armed.
    if (pawn->AP() < APCost()) {
        VirelLog::Error(INSUFFICIENT_AP_ERROR);
        return;
    }
    ToggleOffSilently();
    StartCoroutine(ExecuteWithTarget(tile));
}

void RookDashAbility::ShowTrail(bool shown) {
    if (engine::GameObject* trail = _dashTrailVFX_instance.get()) {
        trail->SetActive(shown);
    }
}

// Every refusal comes before the first change to the game, so a rejected call costs no AP and
// leaves no undo snapshot. The pawn is held by Ref because it may vanish while the routine is
// suspended.
engine::Routine RookDashAbility::ExecuteWithTarget(TilePos target) {
    engine::Ref<PawnHandler> dasher(Pawn());
    BoardManager* board = Board();
    if (!dasher || board == nullptr) {
        VirelLog::Error("RookDashAbility: the dash needs its pawn and the board");
        co_return;
    }
    if (dasher->AP() < APCost()) {
        VirelLog::Error(INSUFFICIENT_AP_ERROR);
        co_return;
    }
    const std::vector<TilePos>& ends = GetTargets();
    if (std::find(ends.begin(), ends.end(), target) == ends.end()) {
        VirelLog::Error("RookDashAbility: " + ToText(target) + " is not the end of a free line from the pawn");
        co_return;
    }

    // The snapshot has to precede the changes to AP, ball and position, or undo would return to a
    // half-finished dash. Both moves below pass IgnoreUndo, and this single snapshot stands for
    // the whole action.
    board->PushNewUndoSnapShot();
    board->SetMovementOnBoardInProgress(dasher.get());
    // Taken before the slide, while the pawn is still on its start tile: (2, 3) to (4, 3) gives
    // (1, 0). Once it has arrived the difference would be zero.
    const TilePos direction = VectorExtensions::Normalize(target - dasher->MapPos());
    dasher->SetAP(dasher->AP() - APCost());
    _dashSfx.Post(dasher->gameObject());
    ShowTrail(true);

    engine::Ref<RookDashAbility> self(this);
    BoardManager::MoveTween tween = [self](TilePos tile, PawnHandler* pawn) {
        return self ? self->TweenPawnRoutine(tile, pawn) : engine::Routine();
    };
    engine::Routine slide =
        board->CustomMovePawnToTile(dasher.get(), dasher.get(), target, tween, BoardManager::CustomUndoRule::IgnoreUndo,
                                    nullptr);
    co_await std::move(slide);

    PawnHandler* hit = nullptr;
    TilePos destination(0, 0);
    // Has to follow the slide, since the outcome is read from the dasher's current tile. A true
    // result guarantees that hit is not null.
    if (dasher && GetKnockBackOutcome(direction, hit, destination)) {
        engine::Ref<PawnHandler> hitPawn(hit);
        // Only an opponent loses the ball. A dasher without one takes it over; a dasher already
        // carrying one cannot hold a second, so the opponent's ball is dropped on the dasher's
        // tile.
        if (hitPawn->IsHoldingBall() && hitPawn->PawnTeam != dasher->PawnTeam) {
            if (dasher->IsHoldingBall()) {
                board->DropBallOnTile(hitPawn.get(), dasher->MapPos());
            } else {
                hitPawn->SetIsHoldingBall(false);
                dasher->SetIsHoldingBall(true);
                _stealBallSfx.Post(gameObject());
            }
        }
        _impactSfx.Post(hitPawn->gameObject());
        if (kestrel::Service<PoolManager>::IsValid()) {
            PoolManager::EffectPool& pool = kestrel::Service<PoolManager>::Instance()->KnockBackImpactVfx();
            if (pool.HasTemplate()) {
                // The effect appears on the tile where the dasher stopped, not on the rammed
                // pawn's tile.
                pool.SpawnFromPool(BoardManager::GetWorldPosFromMapPos(target), kNoRotation);
            }
        }
        engine::Routine knock = board->CustomMovePawnToTile(hitPawn.get(), dasher.get(), destination, tween,
                                                            BoardManager::CustomUndoRule::IgnoreUndo, nullptr);
        co_await std::move(knock);
        AbilityEvents::NotifyKnockBackDisarmed(dasher.get(), hitPawn.get());
    }

    float waited = 0.0f;
    // The trail fades before it is hidden, but the wait is capped because the board stays marked
    // as moving until it ends; a looping trail would otherwise hold it for good.
    while (_trailParticleSystem && _trailParticleSystem->particleCount() > 0 && waited < kMaxTrailWait) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
    ShowTrail(false);
    // The board is looked up again because frames have passed and the service may have ended. This
    // call closes the SetMovementOnBoardInProgress made above.
    if (BoardManager* still = Board()) {
        still->StopMovementOnBoardInProgress();
    }
}

// With the dasher on (4, 3) and direction (1, 0), the pawn on (5, 3) goes to (6, 3) if that is
// free, else to a free one of (5, 2) and (5, 4). Rely on the return value: hitPawn is also filled
// in when the result is false, as for a locked, immovable or hemmed-in pawn.
bool RookDashAbility::GetKnockBackOutcome(TilePos dashDirection, PawnHandler*& hitPawn, TilePos& destination) const {
    hitPawn = nullptr;
    destination = TilePos(0, 0);
    const PawnHandler* dasher = Pawn();
    const BoardManager* board = Board();
    if (dasher == nullptr || board == nullptr) {
        return false;
    }
    const TilePos p = dasher->MapPos();
    if (!board->IsDirectionTraversable(p, dashDirection)) {
        return false;
    }
    hitPawn = board->GetPawnOnMapPos(p + dashDirection);
    if (hitPawn == nullptr) {
        return false;
    }
    const TilePos h = hitPawn->MapPos();
    // The pawn's own tile serves as the mark for nowhere to go; the final comparison turns it into
    // false.
    destination = h;
    for (const TilePos& e : KnockBackDirections(dashDirection)) {
        if (board->IsDirectionTraversableAndFree(h, e)) {
            destination = h + e;
            break;
        }
    }
    return destination != h && !hitPawn->IsLocked() && !hitPawn->Immovable();
}

// Distance is counted in tiles from the pawn's MapPos, so the routine needs MapPos to be still the
// start tile; if it is already the target, the pawn jumps to the end at once. At speed 20 a slide
// of 4 tiles takes about 0.2 seconds. The events name the dasher even while the rammed pawn is the
// one sliding.
engine::Routine RookDashAbility::TweenPawnRoutine(TilePos targetTile, PawnHandler* pawn) {
    engine::Ref<PawnHandler> moving(pawn);
    if (!moving) {
        co_return;
    }
    PawnHandler* dasher = Pawn();
    const glm::vec3 start = moving->transform()->position();
    const glm::vec3 end = BoardManager::GetWorldPosFromMapPos(targetTile);
    const glm::vec2 difference = glm::vec2(targetTile - moving->MapPos());
    const float targetDistance = glm::length(difference);
    const TilePos direction = targetDistance < 0.00001f ? TilePos(0, 0) : VectorExtensions::Normalize(targetTile - moving->MapPos());
    AbilityEvents::NotifyRookDashing(dasher, true, direction);
    AbilityEvents::NotifyRookDashReady(dasher, false);
    float travelled = 0.0f;
    while (moving) {
        // Checked before advancing, so the clamped last step is shown for a frame and the next
        // pass sets the exact end position. With 1 tile per frame over 2 tiles, t is 0.5, then 1,
        // then the slide finishes.
        if (travelled >= targetDistance) {
            AbilityEvents::NotifyRookDashing(dasher, false, direction);
            moving->transform()->SetPosition(end);
            co_return;
        }
        travelled += _tweenSpeed * engine::Time::deltaTime();
        const float t = targetDistance > 0.0f ? std::clamp(travelled / targetDistance, 0.0f, 1.0f) : 1.0f;
        moving->transform()->SetPosition(start + (end - start) * t);
        co_await engine::NextFrame{};
    }
}

// Predicts the dash on a copy and leaves boardState as it was. Neither the target nor the AP is
// checked, so pass an end tile from the GetTargets overload for the same state.
AIBoardState RookDashAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos target,
                                                  int actionTakerIndex) {
    AIBoardState next = boardState;
    if (actionTakerIndex < 0 || actionTakerIndex >= static_cast<int>(boardState.PawnStates().size())) {
        VirelLog::Error("RookDashAbility: no simulated pawn " + std::to_string(actionTakerIndex));
        return next;
    }
    AIBoardState::PawnList& pawns = next.EditPawnStates();
    const std::size_t actor = static_cast<std::size_t>(actionTakerIndex);
    const TilePos d = VectorExtensions::Normalize(target - pawns[actor].MapPos);
    bool actorHasBall = pawns[actor].HasBall;

    // A loose ball on the end tile is taken before the ram is worked out, so it already counts
    // when deciding what becomes of an opponent's ball.
    if (!actorHasBall && next.AnyBallAtPosition(target)) {
        AIBoardState::BallList& balls = next.EditStaticBallPositions();
        std::erase(balls, target);
        actorHasBall = true;
    }

    // As on the live board, a wall between the end tile and the pawn beyond keeps that pawn out of reach.
    const BoardManager* board = Board();
    int hit = -1;
    if (board != nullptr && board->IsDirectionTraversable(target, d) && next.TryGetPawnAtPosition(target + d, hit) &&
        hit != actionTakerIndex) {
        const TilePos h = pawns[static_cast<std::size_t>(hit)].MapPos;
        for (const TilePos& e : KnockBackDirections(d)) {
            // The ball changes hands only once a free direction is found, so a pawn that cannot be
            // pushed keeps its ball, as on the live board.
            if (!next.IsDirectionTraversableAndFree(h, e)) {
                continue;
            }
            AIPawnState& struck = pawns[static_cast<std::size_t>(hit)];
            if (struck.Team != pawns[actor].Team && struck.HasBall) {
                if (actorHasBall) {
                    next.EditStaticBallPositions().push_back(target);
                } else {
                    actorHasBall = true;
                }
                struck.HasBall = false;
            }
            struck.MapPos = h + e;
            break;
        }
    }

    // The actor is written last, because the direction above is derived from its start tile.
    AIPawnState& a = next.EditPawnStates()[actor];
    a.AP -= APCost();
    a.HasBall = actorHasBall;
    a.MapPos = target;
    return next;
}

} // namespace virel
