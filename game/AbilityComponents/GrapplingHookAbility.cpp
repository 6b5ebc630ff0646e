#include "game/AbilityComponents/GrapplingHookAbility.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/AbilityComponents/GrapplingHookVFXContoller.h"
#include "game/AbilityComponents/RopeAimHelpers.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/HelperClasses/BoardHelpers.h"
#include "game/HelperClasses/Mathfx.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GrapplingHookAbility);

namespace {
// The segment crosses at most this many tiles on its way back to the pawn (cast reach over the sampling step).
constexpr int kMaxTilesAlongRope = 1024;
constexpr float kLandingTileSqrDistance = 0.25f;
} // namespace

void GrapplingHookAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    BoardFieldIO::Point(archive, "_aimLineOffset", _aimLineOffset);
    archive.Field("_apparentPawnRadius", _apparentPawnRadius);
    archive.Field("_startSFX", _startSFX);
    archive.Field("_stopSFX", _stopSFX);
    archive.Field("_grapplingHookVFXContoller_template", _grapplingHookVFXContoller_template);
    archive.Field("_trailVFX_template", _trailVFX_template);
}

void GrapplingHookAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    _raycastLayerMask = AbilityHelpers::GetAimSelectLayerMask();
    if (pawnHandler != nullptr && kestrel::Service<TeamManager>::IsValid()) {
        // The team's layer as a mask: an unconfigured team (mask 0) must not drop the default layer.
        _raycastLayerMask &= ~kestrel::Service<TeamManager>::Instance()->GetTeamLayerMask(pawnHandler->PawnTeam);
    }
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    if (!_grapplingHookVFXContoller_instance && !_grapplingHookVFXContoller_template.empty()) {
        engine::GameObject* instance = engine::Templates::Instantiate(_grapplingHookVFXContoller_template,
                                                                      transform()->position(), none, transform());
        if (instance != nullptr) {
            _grapplingHookVFXContoller_instance = instance->GetComponentInChildren<GrapplingHookVFXContoller>(true);
            if (!_grapplingHookVFXContoller_instance) {
                VirelLog::Error("GrapplingHookAbility: the template '" + _grapplingHookVFXContoller_template +
                                "' has no GrapplingHookVFXContoller");
            }
            instance->SetActive(false);
        }
    }
    if (!_trailVFX_instance && !_trailVFX_template.empty()) {
        engine::GameObject* trail =
            engine::Templates::Instantiate(_trailVFX_template, transform()->position(), none, transform());
        if (trail != nullptr) {
            trail->transform()->SetLocalPosition(glm::vec3(0.0f));
            _trailVFX_instance = trail;
            _trailParticleSystem = RopeAimHelpers::FirstActiveParticleSystem(trail);
            trail->SetActive(false);
        }
    }
}

void GrapplingHookAbility::Aim(glm::vec3 direction) {
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return;
    }
    glm::vec3 start(0.0f);
    engine::RaycastHit hit;
    if (!RopeAimHelpers::CastAim(pawn, _aimLineOffset, direction, _apparentPawnRadius, _raycastLayerMask, start, hit)) {
        RopeAimHelpers::HideAimLine();
        return;
    }
    const glm::vec3 end = glm::vec3(hit.point.x, start.y, hit.point.z) +
                          RopeAimHelpers::FlatNormal(hit.normal) * _apparentPawnRadius;
    const std::optional<TilePos> previous = _selectedTile;
    _selectedTile = RopeAimHelpers::TileOf(start);

    std::optional<TilePos> landing;
    int walked = 0;
    for (const glm::ivec2& tile : BoardHelpers::GetTilesAlongLine(end, start)) {
        if (++walked > kMaxTilesAlongRope) {
            break;
        }
        if (!RopeAimHelpers::OnBoard(tile) || board->GetBoardMovableStateForTile(tile) != BoardMovableState::Movable) {
            continue;
        }
        const float distance = Mathfx::SqrShortestDistanceToLine(glm::vec2(end.x, end.z), glm::vec2(start.x, start.z),
                                                                 glm::vec2(tile));
        if (distance < kLandingTileSqrDistance) {
            landing = tile;
            break;
        }
    }
    if (AbilityAimLineRenderer* line = RopeAimHelpers::AimLine()) {
        line->Show(start, end,
                   landing ? AbilityAimLineRenderer::DecalType::Positive : AbilityAimLineRenderer::DecalType::Negative);
    }
    if (landing) {
        _selectedTile = landing;
    }
    board->HighlightSelectedTiles({*_selectedTile});
    if (previous != _selectedTile) {
        AbilityEvents::NotifyGrapplingHookTargetChanged(*_selectedTile);
    }
}

bool GrapplingHookAbility::ConfirmAim() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return false;
    }
    board->ClearAllTileHighlights();
    RopeAimHelpers::HideAimLine();
    if (!_selectedTile || *_selectedTile == pawn->MapPos()) {
        return false;
    }
    board->PushNewUndoSnapShot();
    pawn->SetAP(pawn->AP() - APCost());
    pawn->TriggerAbilityThrowRope();
    pawn->SetAbilityAimRopeState(false);
    engine::Ref<PawnHandler> mover(pawn);
    StartCoroutine(board->CustomMovePawnToTile(
        pawn, pawn, *_selectedTile, [this](TilePos tile, PawnHandler* moved) { return MoveRoutine(tile, moved); },
        BoardManager::CustomUndoRule::IgnoreUndo, [this, mover] {
            AbilityEvents::NotifyGrapplingHookUsed(mover.get());
            TrySetToggle(false);
        }));
    _selectedTile.reset();
    return true;
}

void GrapplingHookAbility::CancelAim() {
    if (_selectedTile) {
        if (BoardManager* board = RopeAimHelpers::Board()) {
            board->ClearAllTileHighlights();
        }
        _selectedTile.reset();
    }
    RopeAimHelpers::HideAimLine();
    if (PawnHandler* pawn = Pawn()) {
        pawn->SetAbilityAimRopeState(false);
    }
}

engine::Routine GrapplingHookAbility::MoveRoutine(TilePos targetTile, PawnHandler* pawnHandler) {
    engine::Ref<PawnHandler> pawn(pawnHandler);
    if (!pawn) {
        co_return;
    }
    const glm::vec3 from = pawn->transform()->position();
    const glm::vec3 to = BoardManager::GetWorldPosFromMapPos(targetTile);
    _startSFX.Post(pawn->gameObject());

    engine::Ref<GrapplingHookVFXContoller> hook = _grapplingHookVFXContoller_instance;
    engine::ListenerId contraction = 0;
    if (hook) {
        const TilePos own = pawn->MapPos();
        const glm::vec3 toward(static_cast<float>(targetTile.x - own.x), 0.0f, static_cast<float>(targetTile.y - own.y));
        hook->EffectRoot()->transform()->SetRotation(RopeAimHelpers::LookRotation(toward));
        hook->distance = glm::length(toward);
        contraction = hook->ContractionUpdated.Add([pawn, from, to](float t) {
            if (pawn) {
                pawn->transform()->SetPosition(from + (to - from) * std::clamp(t, 0.0f, 1.0f));
            }
        });
    }
    if (engine::GameObject* trail = _trailVFX_instance.get()) {
        trail->SetActive(true);
    }
    if (hook) {
        hook->EffectRoot()->SetActive(true);
        hook->gameObject()->SetActive(true);
        // The reel ends when it finishes or when its object is hidden, whichever comes first.
        while (hook && hook->isActiveAndEnabled() && hook->IsExtending()) {
            co_await engine::NextFrame{};
        }
        while (hook && hook->isActiveAndEnabled() && hook->IsContracting()) {
            co_await engine::NextFrame{};
        }
        if (hook) {
            hook->ContractionUpdated.Remove(contraction);
        }
    }
    if (pawn) {
        pawn->transform()->SetPosition(to);
        pawn->TriggerAbilityThrowRopeEnded();
        _stopSFX.Post(pawn->gameObject());
    }
    co_await RopeAimHelpers::WaitForParticlesGone(_trailParticleSystem);
    if (engine::GameObject* trail = _trailVFX_instance.get()) {
        trail->SetActive(false);
    }
}

} // namespace virel
