/*
 * Pulls a ball from another pawn to this one along a fishing line. Aim runs while the ability is
 * toggled on and keeps the current ball holder in _targetedPawn; ConfirmAim checks that holder
 * again, pays, and gives the board a move whose motion is TweenRoutine. That routine waits on two
 * flags, _ballHooked and _lineFinished, which the line effect's callbacks set. CancelAim only
 * clears the aiming visuals and the pawn's rope pose.
 */
#include "game/AbilityComponents/BallFishingAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/AbilityComponents/FishingLineHookVFX.h"
#include "game/AbilityComponents/RopeAimHelpers.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/HelperClasses/ParticleSystemDeactivator.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BallFishingAbility);

void BallFishingAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_sphereCastRadius", _sphereCastRadius);
    BoardFieldIO::Point(archive, "_aimLineOffset", _aimLineOffset);
    archive.Field("_fishStartSFX", _fishStartSFX);
    archive.Field("_fishHookedSFX", _fishHookedSFX);
    archive.Field("_fishStopSFX", _fishStopSFX);
    archive.Field("_lineHookVFX_template", _lineHookVFX_template);
    archive.Field("_hookImpactVFX_template", _hookImpactVFX_template);
}

void BallFishingAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    _raycastLayerMask = AbilityHelpers::GetAimSelectLayerMask();
    // Each effect is made once and kept hidden as a child, so a repeated Init reuses it. An empty
    // template name leaves the reference null, which TweenRoutine allows for.
    if (!_lineHookVFX_instance && !_lineHookVFX_template.empty()) {
        engine::GameObject* line = engine::Templates::Instantiate(_lineHookVFX_template, transform()->position(),
                                                                  transform()->rotation(), transform());
        if (line != nullptr) {
            _lineHookVFX_instance = line;
            _fishingLineHookVFX = line->GetComponentInChildren<FishingLineHookVFX>(true);
            if (!_fishingLineHookVFX) {
                VirelLog::Error("BallFishingAbility: the template '" + _lineHookVFX_template +
                                "' has no FishingLineHookVFX");
            }
            line->SetActive(false);
        }
    }
    if (!_hookImpactVFX_instance && !_hookImpactVFX_template.empty()) {
        engine::GameObject* impact = engine::Templates::Instantiate(
            _hookImpactVFX_template, transform()->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), transform());
        if (impact != nullptr) {
            // The deactivator is added only if the template lacks one, so the impact object does
            // not end up with two.
            if (impact->GetComponent<ParticleSystemDeactivator>() == nullptr) {
                impact->AddComponent<ParticleSystemDeactivator>();
            }
            impact->SetActive(false);
            _hookImpactVFX_instance = impact;
        }
    }
}

void BallFishingAbility::Aim(glm::vec3 direction) {
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return;
    }
    glm::vec3 start(0.0f);
    engine::RaycastHit hit;
    // When the cast meets nothing the target is forgotten, so a later ConfirmAim cannot fish a
    // pawn that is no longer aimed at.
    if (!RopeAimHelpers::CastAim(pawn, _aimLineOffset, direction, _sphereCastRadius, _raycastLayerMask, start, hit)) {
        RopeAimHelpers::HideAimLine();
        _targetedPawn = nullptr;
        return;
    }
    AbilityAimLineRenderer* line = RopeAimHelpers::AimLine();
    PawnHandler* hitPawn = RopeAimHelpers::PawnOfCollider(hit.collider.get());
    // A wall, the fisher itself or a pawn without a ball still stops the line, which is drawn up
    // to the hit point as negative and leaves nothing to confirm.
    if (hitPawn == nullptr || hitPawn == pawn || !hitPawn->IsHoldingBall()) {
        if (line != nullptr) {
            line->Show(start, hit.point, AbilityAimLineRenderer::DecalType::Negative);
        }
        _targetedPawn = nullptr;
        board->ClearAllTileHighlights();
        return;
    }
    if (line != nullptr) {
        line->Show(start, hit.point, AbilityAimLineRenderer::DecalType::Positive);
    }
    // Highlights and the event follow a change of target only; aiming on at the same holder just
    // redraws the line. The two highlight calls tell an ally's tile from an opponent's.
    if (hitPawn != _targetedPawn.get()) {
        _targetedPawn = hitPawn;
        if (hitPawn->PawnTeam == pawn->PawnTeam) {
            board->HighlightAllySelectedTiles({hitPawn->MapPos()});
        } else {
            board->HighlightOpponentSelectedTiles({hitPawn->MapPos()});
        }
        AbilityEvents::NotifyBallFishingTargetChanged(hitPawn->MapPos());
    }
}

bool BallFishingAbility::ConfirmAim() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return false;
    }
    RopeAimHelpers::HideAimLine();
    board->ClearAllTileHighlights();
    // The aimed holder may have lost the ball (or the board) since the aim.
    PawnHandler* target = _targetedPawn.get();
    if (target == nullptr || !target->IsHoldingBall()) {
        return false;
    }
    // Taken before the action points are paid, so an undo returns them along with the ball. The
    // refusals above come earlier and leave no snapshot behind.
    board->PushNewUndoSnapShot();
    pawn->SetAP(pawn->AP() - APCost());
    pawn->TriggerAbilityThrowRope();
    pawn->SetAbilityAimRopeState(false);
    // The move runs over many frames, so both pawns are held as references that turn null if a
    // pawn is destroyed before the closing callback.
    engine::Ref<PawnHandler> fisher(pawn);
    engine::Ref<PawnHandler> fished(target);
    StartCoroutine(board->CustomMoveBall(
        target, pawn, pawn, [this, fished](engine::Transform* ball) { return TweenRoutine(ball, fished); }, false,
        [this, fisher, fished] {
            if (fisher) {
                fisher->TriggerAbilityThrowRopeEnded();
            }
            AbilityEvents::NotifyBallFished(fisher.get(), fished.get());
            TrySetToggle(false);
        }));
    return true;
}

void BallFishingAbility::CancelAim() {
    RopeAimHelpers::HideAimLine();
    if (PawnHandler* pawn = Pawn()) {
        pawn->SetAbilityAimRopeState(false);
    }
    if (BoardManager* board = RopeAimHelpers::Board()) {
        board->ClearAllTileHighlights();
    }
}

// Moves the ball from its holder to this pawn by following the hook of the line effect. The ball
// and both pawns are held as references and tested after each wait, because any of them may vanish
// between frames.
engine::Routine BallFishingAbility::TweenRoutine(engine::Transform* ballTransform, engine::Ref<PawnHandler> target) {
    engine::Ref<engine::GameObject> ball(ballTransform != nullptr ? ballTransform->gameObject() : nullptr);
    engine::Ref<PawnHandler> pawn(Pawn());
    const glm::vec3 lift(0.0f, _aimLineOffset.y, 0.0f);
    // Without a holder the pull starts at the ball itself, and without either at the origin, so
    // the routine can still run to its end.
    const glm::vec3 base = target ? target->transform()->position() : (ball ? ball->transform()->position() : glm::vec3(0.0f));
    const glm::vec3 from = base + lift;
    if (ball) {
        ball->transform()->SetPosition(from);
    }
    // Both flags are reset before Play, so a callback that fires during that call is not
    // overwritten.
    _ballHooked = false;
    _lineFinished = false;
    engine::Ref<FishingLineHookVFX> line = _fishingLineHookVFX;
    if (line && pawn) {
        engine::Ref<engine::GameObject> impact = _hookImpactVFX_instance;
        // The line gets the offset from the holder to the fisher, not a world point. With the
        // fisher at (0, 0, 0), the holder at (3, 0, 0) and a lift of 1, from is (3, 1, 0) and the
        // offset is (-3, 0, 0).
        line->Play((pawn->transform()->position() + lift) - from,
                   [this, impact, from] {
                       _ballHooked = true;
                       if (impact) {
                           impact->transform()->SetPosition(from);
                           impact->SetActive(true);
                       }
                   },
                   [this] { _lineFinished = true; });
    } else {
        // With no line or no pawn there are no callbacks to wait for, so both flags are set here
        // and neither loop below waits.
        _ballHooked = true;
        _lineFinished = true;
    }
    if (target) {
        _fishStartSFX.Post(target->gameObject());
    }
    float waited = 0.0f;
    // The time limit ends the wait if the hook callback never comes. waited is not reset
    // afterwards, so both loops share one kMaxReelSeconds: time spent hooking shortens the time
    // left for reeling.
    while (!_ballHooked && waited < kMaxReelSeconds) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
    if (target) {
        _fishHookedSFX.Post(target->gameObject());
    }
    // The line is tested on every pass because its hook transform is read inside the loop; if the
    // effect is destroyed, the reel ends early.
    while (!_lineFinished && waited < kMaxReelSeconds && line) {
        if (ball) {
            ball->transform()->SetPosition(line->HookTransform()->position());
        }
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
    if (pawn) {
        _fishStopSFX.Post(pawn->gameObject());
    }
    ToggleOffSilently();
}

} // namespace virel
