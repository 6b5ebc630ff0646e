/*
 * Pulls a resting ball to a pawn along a beam, and works out the targets and the simulated outcome
 * for the computer player. Init prepares the sight mask and a container holding the hidden beam;
 * each pull aims, stretches and shows that same beam. ExecuteWithTarget checks, pays, stores
 * _targetTile and gives the board's ball move a tween that runs PullRoutine. There the beam
 * animator's progress sets the ball's position, with time limits in case the animation never
 * starts or never ends. Refs are tested again after waits because objects can vanish between
 * frames.
 */
#include "game/AbilityComponents/TractorBeamAbility.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/AbilityComponents/AbilityEffects.h"
#include "game/AbilityComponents/TractorBeamVFX.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TractorBeamAbility);

namespace {

// glm takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

} // namespace

void TractorBeamAbility::Serialize(engine::Archive& archive) {
    archive.Field("_originYOffset", _originYOffset);
    archive.Field("_sphereCastRadius", _sphereCastRadius);
    archive.Field("_range", _range);
    archive.Field("_startSFX", _startSFX);
    archive.Field("_stopSFX", _stopSFX);
    archive.Field("_tractorBeamVFX_template", _tractorBeamVFX_template);
    BoardFieldIO::Point(archive, "_vfxOffset", _vfxOffset);
}

void TractorBeamAbility::Init(PawnHandler* pawnHandler) {
    BaseAbilityComponent::Init(pawnHandler);
    // A repeated Init would otherwise leave the earlier container and beam behind.
    DestroyEffects();
    _raycastLayerMask = ~0;
    if (kestrel::Service<BoardManager>::IsValid()) {
        // The selection colliders are taken out of the mask so that they do not count as obstacles
        // in the sight test; without a board, all layers stay in.
        _raycastLayerMask = ~kestrel::Service<BoardManager>::Instance()->SelectionColliderLayerMask();
    }

    engine::GameObject* container = engine::GameObject::Create("BeamContainer");
    container->transform()->SetParent(transform(), false);
    container->transform()->SetLocalPosition(glm::vec3(0.0f));
    container->transform()->SetRotation(kNoRotation);
    _beamContainer = container;

    // Turns +X onto +Z. PullRoutine aims the container's forward axis at the ball, so what points
    // along +X in the template then points along the beam.
    const glm::quat rightToForward =
        AbilityEffects::FromToRotation(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    engine::GameObject* beam = AbilityEffects::MakeHiddenEffect(_tractorBeamVFX_template, transform()->position(),
                                                                rightToForward, container->transform(), false);
    _tractorBeamVFX_instance = beam;
    if (beam == nullptr) {
        // An empty template name is taken as having no beam and is not logged here.
        if (!_tractorBeamVFX_template.empty()) {
            VirelLog::Error("TractorBeamAbility: the beam template '" + _tractorBeamVFX_template + "' gave no object");
        }
        return;
    }
    // The beam is still hidden, so the search is told to include inactive objects.
    _beamVFX = beam->GetComponentInChildren<TractorBeamVFX>(true);
    _beamAnimator = beam->GetComponentInChildren<engine::Animator>(true);
    if (!_beamVFX) {
        VirelLog::Error("TractorBeamAbility: the beam template '" + _tractorBeamVFX_template +
                        "' has no TractorBeamVFX; the beam is not stretched");
    }
}

void TractorBeamAbility::OnDestroy() { DestroyEffects(); }

// The beam is a child of the container and is destroyed with it. The Refs are emptied at once, so
// nothing uses the old objects before Init fills them again.
void TractorBeamAbility::DestroyEffects() {
    if (engine::GameObject* container = _beamContainer.get()) {
        engine::Object::Destroy(container);
    }
    _beamContainer = nullptr;
    _tractorBeamVFX_instance = nullptr;
    _beamVFX = nullptr;
    _beamAnimator = nullptr;
}

std::vector<TilePos> TractorBeamAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    std::vector<TilePos> targets;
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        VirelLog::Error("TractorBeamAbility.GetTargets: no simulated pawn " + std::to_string(actingPawnIndex));
        return targets;
    }
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return targets;
    }
    const BoardManager* board = kestrel::Service<BoardManager>::Instance();
    const AIPawnState& actor = pawns[actingPawnIndex];
    // An actor that holds a ball, or whose simulated tile has a ball on the live board, gets no
    // targets.
    if (actor.HasBall || board->GetBallOnMapPos(actor.MapPos) != nullptr) {
        return targets;
    }
    const glm::vec3 origin(static_cast<float>(actor.MapPos.x), _originYOffset, static_cast<float>(actor.MapPos.y));
    for (const TilePos& tile : board->GetTilesWithStaticBalls()) {
        const glm::vec3 floorPoint(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y));
        // The cast starts above the actor's tile and slopes down to the floor at the ball's tile:
        // from (0, 0) to (3, 4) with a height of 1 the offset is (3, -1, 4), about 5.1 long.
        const glm::vec3 offset = floorPoint - origin;
        const float length = glm::length(offset);
        // An offset of almost no length would mean dividing by zero, so it gives a zero direction.
        const glm::vec3 direction = length < 0.00001f ? glm::vec3(0.0f) : offset / length;
        engine::RaycastHit hit;
        if (!engine::Physics::SphereCast(origin, _sphereCastRadius, direction, hit, _range, _raycastLayerMask)) {
            continue;
        }
        const engine::Collider* collider = hit.collider.get();
        // The first thing hit has to be the floor; anything else met on the way down counts as
        // blocking the view.
        if (collider != nullptr && collider->gameObject()->CompareTag(FLOOR_TAG)) {
            targets.push_back(tile);
        }
    }
    return targets;
}

// Works on a copy, so the caller's state is unchanged. The target is taken to be a valid one: its
// ball is removed if listed, and the actor holds a ball afterwards either way.
AIBoardState TractorBeamAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos target,
                                                     int actionTakerIndex) {
    AIBoardState result = boardState;
    if (actionTakerIndex < 0 || actionTakerIndex >= static_cast<int>(result.PawnStates().size())) {
        VirelLog::Error("TractorBeamAbility.ProcessAIBoardState: no simulated pawn " +
                        std::to_string(actionTakerIndex));
        return result;
    }
    AIBoardState::BallList& balls = result.EditStaticBallPositions();
    const auto ball = std::find(balls.begin(), balls.end(), target);
    if (ball != balls.end()) {
        balls.erase(ball);
    }
    AIPawnState& actor = result.EditPawnStates()[actionTakerIndex];
    // 3 points become 2, and 0 stays 0 rather than going negative.
    actor.AP = std::max(0, actor.AP - AP_COST);
    actor.HasBall = true;
    return result;
}

engine::Routine TractorBeamAbility::ExecuteWithTarget(TilePos target) {
    engine::Ref<TractorBeamAbility> self(this);
    engine::Ref<PawnHandler> actor(Pawn());
    std::string refusal;
    // The order matters, as later tests rely on earlier ones: the pawn before its points, the
    // board before its balls, the bounds before the lookup, so (-1, 2) is never looked up. The
    // first failure names the refusal, and up to that point nothing has been changed.
    if (!actor) {
        refusal = "the ability has no pawn";
    } else if (!kestrel::Service<BoardManager>::IsValid()) {
        refusal = "there is no board";
    } else if (actor->AP() < AP_COST) {
        refusal = "not enough action points";
    } else if (actor->IsHoldingBall()) {
        refusal = "the pawn already holds a ball";
    } else if (target.x < 0 || target.x >= BoardManager::BOARD_SIZE || target.y < 0 ||
               target.y >= BoardManager::BOARD_SIZE ||
               kestrel::Service<BoardManager>::Instance()->GetBallOnMapPos(target) == nullptr) {
        refusal = "no resting ball lies there";
    }
    if (!refusal.empty()) {
        VirelLog::Error("Tractor beam on " + ToText(target) + " refused: " + refusal);
        co_return;
    }
    BoardManager* board = kestrel::Service<BoardManager>::Instance();
    actor->SetAP(actor->AP() - AP_COST);
    // Stored before the move starts, because PullRoutine reads it as the ball's starting tile.
    _targetTile = target;
    AbilityEvents::NotifyTractorBeamStarted(actor.get(), target);

    // PullRoutine is static and receives the ability as a Ref, so it can notice that the ability
    // is gone while the board still runs it.
    BoardManager::BallTween tween = [self](engine::Transform* ball) {
        return PullRoutine(self, engine::Ref<engine::GameObject>(ball != nullptr ? ball->gameObject() : nullptr));
    };
    // Run by the board, so the pull ends with the board's own life, not with the caller's.
    engine::Coroutine pull = board->StartCoroutine(board->CustomMoveBall(target, actor.get(), actor.get(), tween));
    // A move that is already over is not waited for.
    if (pull.IsRunning()) {
        co_await pull;
    }
    // The end notice is sent only if both the ability and the pawn outlived the pull.
    if (!self || !actor) {
        co_return;
    }
    AbilityEvents::NotifyTractorBeamEnded(actor.get());
}

engine::Routine TractorBeamAbility::TweenRoutine(engine::Transform* ballTransform) {
    // A null transform becomes an empty Ref, on which PullRoutine returns at once.
    return PullRoutine(engine::Ref<TractorBeamAbility>(this),
                       engine::Ref<engine::GameObject>(ballTransform != nullptr ? ballTransform->gameObject() : nullptr));
}

// True only with a live, enabled animator that has a controller, so a caller may use _beamAnimator
// right after a true result without its own null test.
bool TractorBeamAbility::InBeamState() const {
    const engine::Animator* animator = _beamAnimator.get();
    return animator != nullptr && animator->isActiveAndEnabled() && animator->hasController() &&
           animator->GetCurrentAnimatorStateInfo(0).IsName(BEAM_STATE_NAME);
}

// Every wait is followed by a liveness test: the beam, the ball or the ability may
// be gone when the routine resumes (the match scene unloaded, the pawn removed).
engine::Routine TractorBeamAbility::PullRoutine(engine::Ref<TractorBeamAbility> self,
                                                engine::Ref<engine::GameObject> ball) {
    if (!self || !ball) {
        co_return;
    }
    engine::GameObject* container = self->_beamContainer.get();
    engine::GameObject* beam = self->_tractorBeamVFX_instance.get();
    PawnHandler* pawn = self->Pawn();
    if (container != nullptr && pawn != nullptr) {
        const engine::GameObject* skin = pawn->Skin();
        const glm::quat facing = skin != nullptr ? skin->transform()->rotation() : pawn->transform()->rotation();
        // The offset turns with the skin, or with the pawn when there is no skin, so the beam
        // starts on the side the pawn faces.
        container->transform()->SetLocalPosition(facing * self->_vfxOffset);
    }
    const TilePos tile = self->_targetTile;
    const glm::vec3 from(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y));
    // Read after the container has moved, since the beam moves with it. Both ends then stay fixed
    // for the whole pull.
    const glm::vec3 to = beam != nullptr ? beam->transform()->position() : self->transform()->position();
    if (container != nullptr) {
        const glm::vec3 along = from - container->transform()->position();
        // The squared length is compared, so this means about 0.00001 units; anything shorter has
        // no direction to look along, and the old rotation is kept.
        if (glm::dot(along, along) > 1e-10f) {
            container->transform()->SetRotation(engine::LookRotation(along));
        }
        if (TractorBeamVFX* vfx = self->_beamVFX.get()) {
            vfx->RescaleForDistance(glm::length(along));
        }
    }
    // Shown before the state is tested: InBeamState needs an active animator and would be false on
    // a hidden beam.
    AbilityEffects::Show(beam, true);
    self->_startSFX.Post(ball.get());

    if (!self->InBeamState()) {
        if (!self->_beamAnimator || !self->_beamAnimator->hasController()) {
            VirelLog::Error("TractorBeamAbility: the beam has no animation to time the pull; the ball arrives at once");
        }
        float waited = 0.0f;
        // The animator may need some frames to enter its state. Without an animator or controller
        // the loop does not wait at all, and the pull below ends on its first test.
        while (self && ball && self->_beamAnimator && self->_beamAnimator->hasController() && !self->InBeamState() &&
               waited < BEAM_START_LIMIT_SECONDS) {
            co_await engine::NextFrame{};
            waited += engine::Time::deltaTime();
        }
        if (!self || !ball) {
            co_return;
        }
        if (waited >= BEAM_START_LIMIT_SECONDS) {
            VirelLog::Error(std::string("TractorBeamAbility: the beam never entered its state '") + BEAM_STATE_NAME +
                            "'; the ball arrives at once");
        }
    }

    float elapsed = 0.0f;
    for (;;) {
        // Out of the beam's state (or without an animation) the play is over.
        const float t = self->InBeamState() ? self->_beamAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime : 1.0f;
        if (t >= 1.0f) {
            break;
        }
        // Catches an animation that stands still, where t never reaches 1 and the loop would not
        // end.
        if (elapsed >= PULL_LIMIT_SECONDS) {
            VirelLog::Error("TractorBeamAbility: the beam animation did not end within " +
                            std::to_string(PULL_LIMIT_SECONDS) + " s; the pull is cut short");
            break;
        }
        // Progress is the share of the way covered: at t = 0.25, a ball going from x = 4 to x = 0
        // is at x = 3.
        ball->transform()->SetPosition(from + (to - from) * std::clamp(t, 0.0f, 1.0f));
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
        if (!self || !ball) {
            co_return;
        }
    }
    // Both breaks lead here, so a pull cut short also posts the stop sound and hides the beam. The
    // beam's Ref is read again because it may have been destroyed during the waits.
    self->_stopSFX.Post(ball.get());
    AbilityEffects::Show(self->_tractorBeamVFX_instance.get(), false);
}

} // namespace virel
