/*
 * Aiming casts from the pawn and keeps the pawn it meets as the target; confirming starts a chain
 * of coroutines that ends in exchanging hit points and maximum with it. ExecuteWithTarget takes
 * the undo snapshot, pays the cost and waits for TweenRoutine, which picks the colours, waits for
 * ProjectileAnimation and then calls SwapHealth. An undo during the wait sets _swapCancelled,
 * which ends the animation loops and stops the exchange. Init has to run before aiming, because it
 * sets the layer mask of the cast and makes the effect instances, which are then reused by showing
 * and hiding them.
 */
#include "game/AbilityComponents/HPSwapAbility.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/AbilityComponents/RopeAimHelpers.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(HPSwapAbility);

namespace {

// Null for an unset template. The helpers below accept null, so a missing effect is skipped while
// the swap itself still runs.
engine::GameObject* MakeHidden(const std::string& effectTemplate) {
    if (effectTemplate.empty()) {
        return nullptr;
    }
    engine::GameObject* instance =
        engine::Templates::Instantiate(effectTemplate, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    if (instance != nullptr) {
        instance->SetActive(false);
    }
    return instance;
}

void ShowAt(engine::GameObject* effect, const glm::vec3& position) {
    if (effect != nullptr) {
        effect->transform()->SetPosition(position);
        effect->SetActive(true);
    }
}

void Hide(engine::GameObject* effect) {
    if (effect != nullptr) {
        effect->SetActive(false);
    }
}

void PostOn(const engine::AudioEvent& audioEvent, engine::GameObject* object) {
    if (object != nullptr) {
        audioEvent.Post(object);
    }
}

// Only x and z follow the pawn; y is fixed at 1, so both projectiles fly level whatever height the
// pawns stand at. A null pawn gives (0, 1, 0).
glm::vec3 AtHeightOne(const PawnHandler* pawn) {
    glm::vec3 point = pawn != nullptr ? pawn->transform()->position() : glm::vec3(0.0f);
    point.y = 1.0f;
    return point;
}

} // namespace

void HPSwapAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    BoardFieldIO::Point(archive, "_aimLineOffset", _aimLineOffset);
    archive.Field("_sphereCastRadius", _sphereCastRadius);
    archive.Field("_chargeDuration", _chargeDuration);
    archive.Field("_travelDuration", _travelDuration);
    archive.Field("_hpPinkSwapChargeSfx", _hpPinkSwapChargeSfx);
    archive.Field("_hpPinkSwapImpactSfx", _hpPinkSwapImpactSfx);
    archive.Field("_hpPinkSwapProjectileSfx", _hpPinkSwapProjectileSfx);
    archive.Field("_pinkCharge_vfx", _pinkCharge_vfx);
    archive.Field("_pinkProjectile_vfx", _pinkProjectile_vfx);
    archive.Field("_pinkImpact_vfx", _pinkImpact_vfx);
    archive.Field("_hpYellowSwapChargeSfx", _hpYellowSwapChargeSfx);
    archive.Field("_hpYellowSwapImpactSfx", _hpYellowSwapImpactSfx);
    archive.Field("_hpYellowSwapProjectileSfx", _hpYellowSwapProjectileSfx);
    archive.Field("_yellowCharge_vfx", _yellowCharge_vfx);
    archive.Field("_yellowProjectile_vfx", _yellowProjectile_vfx);
    archive.Field("_yellowImpact_vfx", _yellowImpact_vfx);
}

void HPSwapAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    _raycastLayerMask = AbilityHelpers::GetAimSelectLayerMask();
    if (!_pinkCharge_vfx_Instance) {
        _pinkCharge_vfx_Instance = MakeHidden(_pinkCharge_vfx);
        _pinkProjectile_vfx_Instance = MakeHidden(_pinkProjectile_vfx);
        _pinkImpact_vfx_Instance = MakeHidden(_pinkImpact_vfx);
        _yellowCharge_vfx_Instance = MakeHidden(_yellowCharge_vfx);
        _yellowProjectile_vfx_Instance = MakeHidden(_yellowProjectile_vfx);
        _yellowImpact_vfx_Instance = MakeHidden(_yellowImpact_vfx);
    }
}

void HPSwapAbility::OnDestroy() {
    // Made without a parent, so they would outlive the pawn.
    for (engine::GameObject* effect :
         {_pinkCharge_vfx_Instance.get(), _pinkProjectile_vfx_Instance.get(), _pinkImpact_vfx_Instance.get(),
          _yellowCharge_vfx_Instance.get(), _yellowProjectile_vfx_Instance.get(), _yellowImpact_vfx_Instance.get()}) {
        if (effect != nullptr) {
            engine::Object::Destroy(effect);
        }
    }
    // The listener captures this ability, so it must not stay on the board after the ability is
    // gone.
    if (BoardManager* board = RopeAimHelpers::Board()) {
        board->OnUndo.Remove(_swapUndoHook);
    }
    ToggleableAbilityComponent::OnDestroy();
}

// A swap between equals would cost AP and change nothing, so it is refused. With 3 of 5 on both
// sides there is no valid target; 3 of 5 against 3 of 6 is valid, because the maximum differs.
bool HPSwapAbility::ValidTarget() const {
    const PawnHandler* target = _targetedPawn.get();
    const PawnHandler* pawn = Pawn();
    if (target == nullptr || pawn == nullptr) {
        return false;
    }
    return target->MaxHP() != pawn->MaxHP() || target->HP() != pawn->HP();
}

void HPSwapAbility::Aim(glm::vec3 direction) {
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return;
    }
    glm::vec3 start(0.0f);
    engine::RaycastHit hit;
    if (!RopeAimHelpers::CastAim(pawn, _aimLineOffset, direction, _sphereCastRadius, _raycastLayerMask, start, hit)) {
        // Forgetting both makes a later hit on the same pawn count as a new target, so its change
        // is notified again.
        _targetedPawn = nullptr;
        _previousTarget = _targetedPawn;
        return;
    }
    AbilityAimLineRenderer* line = RopeAimHelpers::AimLine();
    PawnHandler* hitPawn = RopeAimHelpers::PawnOfCollider(hit.collider.get());
    // Obstacles, the pawn itself and immovable pawns block the aim: the line is still drawn up to
    // the hit point, but in its negative form and without a target.
    if (hitPawn == nullptr || hitPawn == pawn || hitPawn->Immovable()) {
        if (line != nullptr) {
            line->Show(start, hit.point, AbilityAimLineRenderer::DecalType::Negative);
        }
        _targetedPawn = nullptr;
        board->ClearAllTileHighlights();
    } else {
        if (line != nullptr) {
            line->Show(start, hit.point, AbilityAimLineRenderer::DecalType::Positive);
        }
        // Aim can run many times over the same pawn while the player drags, so highlighting and
        // notifying are done only when the target changes.
        if (hitPawn != _targetedPawn.get()) {
            _targetedPawn = hitPawn;
            board->HighlightSelectedTiles({hitPawn->MapPos()});
        }
        if (_targetedPawn.get() != _previousTarget.get()) {
            AbilityEvents::NotifyHPSwapTargetChanged(hitPawn->MapPos());
        }
    }
    _previousTarget = _targetedPawn;
}

bool HPSwapAbility::ConfirmAim() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!IsToggledOn() || pawn == nullptr || board == nullptr) {
        return false;
    }
    // The aim visuals go before the target is checked, so a refused confirmation leaves none of
    // them behind either.
    RopeAimHelpers::HideAimLine();
    board->ClearAllTileHighlights();
    pawn->SetAbilityAimRopeState(false);
    // A second swap has to wait for the first: both would share the effect instances, the cancel
    // flag and the undo listener.
    if (!ValidTarget() || _swapInProgress) {
        return false;
    }
    StartCoroutine(ExecuteWithTarget(_targetedPawn->MapPos()));
    return true;
}

void HPSwapAbility::CancelAim() {
    if (PawnHandler* pawn = Pawn()) {
        pawn->SetAbilityAimRopeState(false);
    }
    RopeAimHelpers::HideAimLine();
    if (BoardManager* board = RopeAimHelpers::Board()) {
        board->ClearAllTileHighlights();
    }
}

// Only raises a flag. The coroutines see it when they next resume, hide their effects and finish
// without touching the hit points.
void HPSwapAbility::HandleUndoDuringSwap() {
    if (_swapInProgress) {
        _swapCancelled = true;
    }
}

engine::Routine HPSwapAbility::ExecuteWithTarget(TilePos) {
    // Kept locally because _targetedPawn follows the aim and could name another pawn before the
    // projectiles arrive.
    engine::Ref<PawnHandler> target = _targetedPawn;
    PawnHandler* pawn = Pawn();
    BoardManager* board = RopeAimHelpers::Board();
    if (!target || pawn == nullptr || board == nullptr) {
        co_return;
    }
    TrySetToggle(false);
    // Taken before the AP is spent and the hit points change, so the snapshot holds the state from
    // before the swap.
    board->PushNewUndoSnapShot();
    pawn->SetAP(pawn->AP() - APCost());
    // The exchange lands a second later: an undo in between restores the points it was made from,
    // so the exchange must not land on top of the restored board.
    _swapInProgress = true;
    _swapCancelled = false;
    board->OnUndo.Remove(_swapUndoHook);
    _swapUndoHook = board->OnUndo.Add(this, [this] { HandleUndoDuringSwap(); });
    co_await TweenRoutine(target);
    // The board is looked up again after the wait, since the earlier pointer may no longer be
    // good.
    if (BoardManager* current = RopeAimHelpers::Board()) {
        current->OnUndo.Remove(_swapUndoHook);
    }
    _swapUndoHook = 0;
    _swapInProgress = false;
}

engine::Routine HPSwapAbility::TweenRoutine(engine::Ref<PawnHandler> target) {
    engine::Ref<PawnHandler> pawn(Pawn());
    if (!pawn || !target) {
        co_return;
    }
    pawn->TriggerAbilitySummon();
    // With 2 hit points on the target and 5 on the pawn, the target is pink. On a tie the pawn is
    // pink; that can happen when only the maximums differ.
    const bool targetIsPink = target->HP() < pawn->HP();
    co_await ProjectileAnimation(targetIsPink ? target : pawn, targetIsPink ? pawn : target);
    // Several frames have passed, so both pawns are checked again: either may have been destroyed
    // during the animation.
    if (_swapCancelled || !pawn || !target) {
        co_return;
    }
    SwapHealth(target.get());
}

// Charge, then flight, then impact. With the defaults of 0.5 seconds each for charge and flight,
// the hit points change about one second after the start. Both end points are read once here, so
// the projectiles do not follow a pawn that moves meanwhile.
engine::Routine HPSwapAbility::ProjectileAnimation(engine::Ref<PawnHandler> pink, engine::Ref<PawnHandler> yellow) {
    const glm::vec3 pinkPoint = AtHeightOne(pink.get());
    const glm::vec3 yellowPoint = AtHeightOne(yellow.get());
    ShowAt(_pinkCharge_vfx_Instance.get(), pinkPoint);
    ShowAt(_yellowCharge_vfx_Instance.get(), yellowPoint);
    PostOn(_hpYellowSwapChargeSfx, yellow ? yellow->gameObject() : nullptr);
    PostOn(_hpPinkSwapChargeSfx, pink ? pink->gameObject() : nullptr);

    float elapsed = 0.0f;
    while (elapsed < _chargeDuration && !_swapCancelled) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    Hide(_pinkCharge_vfx_Instance.get());
    Hide(_yellowCharge_vfx_Instance.get());
    if (_swapCancelled) {
        co_return;
    }
    engine::GameObject* pinkProjectile = _pinkProjectile_vfx_Instance.get();
    engine::GameObject* yellowProjectile = _yellowProjectile_vfx_Instance.get();
    ShowAt(pinkProjectile, pinkPoint);
    ShowAt(yellowProjectile, yellowPoint);
    PostOn(_hpYellowSwapProjectileSfx, yellowProjectile);
    PostOn(_hpPinkSwapProjectileSfx, pinkProjectile);

    elapsed = 0.0f;
    while (elapsed < _travelDuration && !_swapCancelled) {
        // The fraction of the way covered: 0.25 seconds into a flight of 0.5 gives 0.5, where the
        // two projectiles meet halfway. The instances are fetched anew in each pass because they
        // may disappear between frames.
        const float f = _travelDuration > 0.0f ? std::clamp(elapsed / _travelDuration, 0.0f, 1.0f) : 1.0f;
        if (engine::GameObject* projectile = _pinkProjectile_vfx_Instance.get()) {
            projectile->transform()->SetPosition(pinkPoint + (yellowPoint - pinkPoint) * f);
        }
        if (engine::GameObject* projectile = _yellowProjectile_vfx_Instance.get()) {
            projectile->transform()->SetPosition(yellowPoint + (pinkPoint - yellowPoint) * f);
        }
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    Hide(_pinkProjectile_vfx_Instance.get());
    Hide(_yellowProjectile_vfx_Instance.get());
    if (_swapCancelled) {
        co_return;
    }
    // The colours have changed sides by now: the pink projectile lands on the yellow pawn and the
    // yellow one on the pink pawn. The impact sounds follow the same crossing.
    ShowAt(_pinkImpact_vfx_Instance.get(), yellowPoint);
    ShowAt(_yellowImpact_vfx_Instance.get(), pinkPoint);
    PostOn(_hpYellowSwapImpactSfx, pink ? pink->gameObject() : nullptr);
    PostOn(_hpPinkSwapImpactSfx, yellow ? yellow->gameObject() : nullptr);
    // Started on its own rather than awaited, so the exchange follows at once instead of a second
    // later.
    StartCoroutine(ToggleImpactInstancesOffInSeconds(1.0f));
}

engine::Routine HPSwapAbility::ToggleImpactInstancesOffInSeconds(float delay) {
    co_await engine::WaitForSeconds{delay};
    Hide(_pinkImpact_vfx_Instance.get());
    Hide(_yellowImpact_vfx_Instance.get());
}

void HPSwapAbility::SwapHealth(PawnHandler* target) {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || target == nullptr) {
        return;
    }
    // The target's values are saved first because the next call overwrites them. SetNewHP takes
    // the maximum before the current value: a pawn at 2 of 5 and a target at 4 of 6 give the calls
    // (5, 2) on the target and (6, 4) on the pawn.
    const int targetHP = target->HP();
    const int targetMaxHP = target->MaxHP();
    target->SetNewHP(pawn->MaxHP(), pawn->HP());
    pawn->SetNewHP(targetMaxHP, targetHP);
    AbilityEvents::NotifyHPSwapped(pawn, target);
}

} // namespace virel
