#include "game/AbilityComponents/LassoAbility.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/AbilityComponents/LassoVFXHandler.h"
#include "game/AbilityComponents/RopeAimHelpers.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/Abilities/IShield.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LassoAbility);

void LassoAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_lassoSphereCastRadius", _lassoSphereCastRadius);
    archive.Field("_dragbackSphereCastRadius", _dragbackSphereCastRadius);
    archive.Field("_castOriginVerticalOffset", _castOriginVerticalOffset);
    archive.Field("_apparentPawnRadius", _apparentPawnRadius);
    archive.Field("_sampleResolution", _sampleResolution);
    archive.Field("_lassoStartSFX", _lassoStartSFX);
    archive.Field("_lassoLatchedSFX", _lassoLatchedSFX);
    archive.Field("_lassoStopSFX", _lassoStopSFX);
    archive.Field("_lassoSpinStartSFX", _lassoSpinStartSFX);
    archive.Field("_lassoSpinStopSFX", _lassoSpinStopSFX);
    archive.Field("_lassoVFX_template", _lassoVFX_template);
    archive.Field("_trailVFX_template", _trailVFX_template);
    archive.Field("_dragThroughLowWalls", _dragThroughLowWalls);
}

void LassoAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    _targetRaycastLayerMask = AbilityHelpers::GetAimSelectLayerMask();
    if (!(_sampleResolution > 0.0f)) {
        VirelLog::Error("LassoAbility: _sampleResolution must be positive; drags fall back to the target's tile");
    }
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    if (!_lassoVFXHandler_instance && !_lassoVFX_template.empty()) {
        engine::GameObject* lasso =
            engine::Templates::Instantiate(_lassoVFX_template, transform()->position(), none, transform());
        if (lasso != nullptr) {
            _lassoVFXHandler_instance = lasso->GetComponentInChildren<LassoVFXHandler>(true);
            if (!_lassoVFXHandler_instance) {
                VirelLog::Error("LassoAbility: the template '" + _lassoVFX_template + "' has no LassoVFXHandler");
            }
            lasso->SetActive(false);
        }
    }
    if (!_trailVFX_instance && !_trailVFX_template.empty()) {
        engine::GameObject* trail = engine::Templates::Instantiate(_trailVFX_template, glm::vec3(0.0f), none, transform());
        if (trail != nullptr) {
            trail->transform()->SetPosition(glm::vec3(0.0f));
            _trailVFX_instance = trail;
            engine::ParticleSystem* particles = RopeAimHelpers::FirstActiveParticleSystem(trail);
            _trailParticleSystem = particles;
            if (particles != nullptr) {
                particles->gameObject()->SetActive(false);
            }
            trail->SetActive(false);
        }
    }
}

bool LassoAbility::ValidDragDestination() const {
    const PawnHandler* target = _targetedPawn.get();
    const PawnHandler* pawn = Pawn();
    if (target == nullptr || !_dragDestination) {
        return false;
    }
    if (pawn != nullptr && *_dragDestination == pawn->MapPos()) {
        return false;
    }
    return *_dragDestination != target->MapPos();
}

void LassoAbility::StartSpin() {
    PawnHandler* pawn = Pawn();
    LassoVFXHandler* lasso = _lassoVFXHandler_instance.get();
    if (pawn == nullptr || lasso == nullptr || lasso->IsPrecast()) {
        return;
    }
    _lassoSpinStartSFX.Post(pawn->gameObject());
    lasso->PlayAnticipation(pawn);
}

void LassoAbility::OnToggleChanged() {
    // With button controls there is no first drag to start the spin.
    if (IsToggledOn() && SettingsPref::ThrowControlType() == ThrowControlType::Buttons) {
        StartSpin();
    }
}

void LassoAbility::ForgetTarget() {
    _previousPawn = _targetedPawn;
    _targetedPawn = nullptr;
    _previousDragDestination = _dragDestination;
    _dragDestination.reset();
}

void LassoAbility::SetHighlights(PawnHandler* target) {
    BoardManager* board = RopeAimHelpers::Board();
    PawnHandler* pawn = Pawn();
    if (board == nullptr || pawn == nullptr || target == nullptr || !_dragDestination) {
        return;
    }
    board->ClearAllTileHighlights();
    const std::vector<TilePos> tiles{*_dragDestination, target->MapPos()};
    if (target->PawnTeam == pawn->PawnTeam) {
        board->HighlightAllySelectedTiles(tiles);
    } else {
        board->HighlightOpponentSelectedTiles(tiles);
    }
}

TilePos LassoAbility::WalkToDestination(const BoardManager& board, TilePos targetTile, glm::vec3 obstaclePosition,
                                        glm::vec3 obstaclePoint, glm::vec3 step) {
    // A zero step would never leave the obstacle's tile.
    if (!(glm::dot(step, step) > 1e-12f)) {
        return targetTile;
    }
    TilePos tile = RopeAimHelpers::TileOf(obstaclePosition - step);
    glm::vec3 sample = obstaclePoint;
    std::optional<TilePos> previous;
    for (int i = 0; i < kMaxDestinationWalkSteps; ++i) {
        if (tile == targetTile) {
            return tile;
        }
        if (!RopeAimHelpers::OnBoard(tile)) {
            return targetTile;
        }
        if (previous && tile == *previous) {
            tile = RopeAimHelpers::TileOf(sample);
            sample -= step;
            continue;
        }
        if (board.GetBoardMovableStateForTile(tile) == BoardMovableState::Movable) {
            return tile;
        }
        previous = tile;
        sample -= step;
        tile = RopeAimHelpers::TileOf(sample);
    }
    return targetTile;
}

void LassoAbility::Aim(glm::vec3 direction) {
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return;
    }
    StartSpin();
    pawn->SetAbilityAimRopeState(true);
    glm::vec3 origin = pawn->transform()->position() + glm::vec3(0.0f, _castOriginVerticalOffset, 0.0f);
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(origin, _lassoSphereCastRadius, direction, hit, RopeAimHelpers::kCastDistance,
                                     _targetRaycastLayerMask)) {
        RopeAimHelpers::HideAimLine();
        ForgetTarget();
        return;
    }
    AbilityAimLineRenderer* line = RopeAimHelpers::AimLine();
    PawnHandler* target = RopeAimHelpers::PawnOfCollider(hit.collider.get());
    if (target == nullptr || target == pawn) {
        if (line != nullptr) {
            line->Show(origin, hit.point, AbilityAimLineRenderer::DecalType::Negative);
        }
        ForgetTarget();
        board->ClearAllTileHighlights();
        return;
    }
    _targetedPawn = target;
    _dragDestination = target->MapPos();
    if (!_dragThroughLowWalls) {
        origin.y *= 0.5f;
    }

    _dragbackOrigin = glm::vec3(hit.point.x, origin.y, hit.point.z);
    const glm::vec3 u = RopeAimHelpers::NormalizedOrZero(origin - _dragbackOrigin);
    _dirBackToOrigin = u;
    _dragbackOrigin += u * (_apparentPawnRadius + _dragbackSphereCastRadius);
    _hits = engine::Physics::SphereCastAll(_dragbackOrigin, _dragbackSphereCastRadius, u, RopeAimHelpers::kCastDistance,
                                           _targetRaycastLayerMask);
    for (engine::RaycastHit& each : _hits) {
        if (glm::dot(each.point, each.point) < 1e-10f) {
            each.point = _dragbackOrigin;
        }
    }
    const glm::vec3 dragbackOrigin = _dragbackOrigin;
    std::stable_sort(_hits.begin(), _hits.end(), [&dragbackOrigin](const engine::RaycastHit& a, const engine::RaycastHit& b) {
        const glm::vec3 da = a.point - dragbackOrigin;
        const glm::vec3 db = b.point - dragbackOrigin;
        return glm::dot(da, da) < glm::dot(db, db);
    });

    if (!_hits.empty()) {
        IShield* shield = nullptr;
        target->TryGetAbilityComponent(shield);
        // The target's own barrier (and the target itself) is seen through wherever it comes in the list.
        const engine::RaycastHit* obstacle = nullptr;
        for (const engine::RaycastHit& each : _hits) {
            const bool ownShield = shield != nullptr && shield->IsColliderInShieldInstance(each.collider.get());
            if (!ownShield && RopeAimHelpers::PawnOfCollider(each.collider.get()) != target) {
                obstacle = &each;
                break;
            }
        }
        if (obstacle != nullptr) {
            _obstaclePosition = obstacle->point + RopeAimHelpers::FlatNormal(obstacle->normal) * _apparentPawnRadius;
            const glm::vec3 step = _sampleResolution > 0.0f ? u / _sampleResolution : glm::vec3(0.0f);
            const glm::vec3 sample(obstacle->point.x, _dragbackOrigin.y, obstacle->point.z);
            const TilePos destination = WalkToDestination(*board, target->MapPos(), _obstaclePosition, sample, step);
            _dragDestination = destination;
            if (RopeAimHelpers::OnBoard(destination) &&
                board->GetBoardMovableStateForTile(destination) == BoardMovableState::Movable) {
                SetHighlights(target);
            }
        }
    }

    const bool valid = ValidDragDestination();
    if ((_dragDestination != _previousDragDestination || _previousPawn.get() != target) && valid) {
        AbilityEvents::NotifyLassoTargetChanged(*_dragDestination);
    }
    if (line != nullptr) {
        line->Show(origin, hit.point,
                   valid ? AbilityAimLineRenderer::DecalType::Positive : AbilityAimLineRenderer::DecalType::Negative);
    }
    _previousDragDestination = _dragDestination;
    _previousPawn = _targetedPawn;
}

bool LassoAbility::ConfirmAim() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return false;
    }
    board->ClearAllTileHighlights();
    _lassoSpinStopSFX.Post(pawn->gameObject());
    if (!ValidDragDestination()) {
        return false;
    }
    PawnHandler* target = _targetedPawn.get();
    const TilePos destination = *_dragDestination;
    board->PushNewUndoSnapShot();
    pawn->SetAP(pawn->AP() - APCost());
    RopeAimHelpers::HideAimLine();
    pawn->SetAbilityAimRopeState(false);
    pawn->StopAbilityAim();
    StartCoroutine(board->CustomMovePawnToTile(
        target, pawn, destination, [this](TilePos tile, PawnHandler* moved) { return MoveRoutine(tile, moved); },
        BoardManager::CustomUndoRule::IgnoreUndo, [this] { TrySetToggle(false); }));
    AbilityEvents::NotifyLasso(pawn, target);
    _dragDestination.reset();
    TrySetToggle(false);
    return true;
}

void LassoAbility::CancelAim() {
    RopeAimHelpers::HideAimLine();
    if (PawnHandler* pawn = Pawn()) {
        pawn->SetAbilityAimRopeState(false);
        _lassoSpinStopSFX.Post(pawn->gameObject());
    }
    if (BoardManager* board = RopeAimHelpers::Board()) {
        board->ClearAllTileHighlights();
    }
}

engine::Routine LassoAbility::MoveRoutine(TilePos targetTile, PawnHandler* pawnHandler) {
    engine::Ref<PawnHandler> lassoed(pawnHandler);
    engine::Ref<PawnHandler> pawn(Pawn());
    if (!lassoed || !pawn) {
        co_return;
    }
    const glm::vec3 latch = lassoed->transform()->position();
    const glm::vec3 drag = BoardManager::GetWorldPosFromMapPos(targetTile);
    engine::Ref<LassoVFXHandler> lasso = _lassoVFXHandler_instance;
    engine::ListenerId contraction = 0;
    if (lasso) {
        const TilePos toward = lassoed->MapPos() - pawn->MapPos();
        const glm::vec3 direction(static_cast<float>(toward.x), 0.0f, static_cast<float>(toward.y));
        lasso->EffectRoot()->transform()->SetRotation(RopeAimHelpers::LookRotation(direction));
        lasso->dragDistance = glm::length(direction);
        lasso->EffectRoot()->SetActive(true);
        contraction = lasso->ContractionUpdated.Add([lassoed, latch, drag](float t) {
            if (lassoed) {
                lassoed->transform()->SetPosition(latch + (drag - latch) * std::clamp(t, 0.0f, 1.0f));
            }
        });
        lasso->PlayThrow();
    }
    if (engine::GameObject* trail = _trailVFX_instance.get()) {
        trail->SetActive(true);
        if (engine::ParticleSystem* particles = _trailParticleSystem.get()) {
            particles->gameObject()->SetActive(true);
        }
    }
    _lassoStartSFX.Post(pawn->gameObject());
    pawn->TriggerAbilityThrowRope();

    // The reel ends when it finishes or when its object is hidden, whichever comes first.
    while (lasso && lasso->isActiveAndEnabled() && lasso->IsExtending()) {
        co_await engine::NextFrame{};
    }
    if (lassoed && lassoed->IsHoldingBall()) {
        if (BoardManager* board = RopeAimHelpers::Board()) {
            board->DropBallOnTile(lassoed.get(), RopeAimHelpers::TileOf(lassoed->transform()->position()));
        }
    }
    if (pawn) {
        _lassoLatchedSFX.Post(pawn->gameObject());
    }
    while (lasso && lasso->isActiveAndEnabled() && lasso->IsContracting()) {
        co_await engine::NextFrame{};
    }
    if (lasso) {
        lasso->ContractionUpdated.Remove(contraction);
    }
    if (lassoed) {
        lassoed->transform()->SetPosition(drag);
    }
    if (pawn) {
        _lassoStopSFX.Post(pawn->gameObject());
    }
    co_await RopeAimHelpers::WaitForParticlesGone(_trailParticleSystem);
    if (engine::GameObject* trail = _trailVFX_instance.get()) {
        trail->SetActive(false);
    }
    if (pawn) {
        pawn->TriggerAbilityThrowRopeEnded();
    }
}

} // namespace virel
