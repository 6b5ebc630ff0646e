/*
 * Runs a caging ability for a player and for the AI. Aim casts along a direction, remembers the
 * pawn it hits and moves a preview there, and ConfirmAim hands that pawn on; the AI asks
 * GetTargets for tiles, tries them on a copied board through ProcessAIBoardState and acts through
 * ExecuteWithTarget. Both ways end in PlaceTrap, which repeats the checks and spends the points.
 * Init must come first, since it sets the layer mask for the cast and builds the preview.
 */
#include "game/AbilityComponents/TrapCageAbility.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "game/AbilityComponents/AbilityAimRay.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/AbilityHelpers.h"
#include "game/Core/BoardItems/BoardFieldIO.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Throwing/ThrowHelper.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TrapCageAbility);

const int TrapCageAbility::PlayAnimParamId = engine::Animator::StringToHash("play");

namespace {

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

AbilityAimLineRenderer* AimLine() {
    return kestrel::Service<AbilityAimLineRenderer>::IsValid() ? kestrel::Service<AbilityAimLineRenderer>::Instance()
                                                                : nullptr;
}

} // namespace

void TrapCageAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    AbilityAimRay::NonNegative(archive, "_sphereCastRadius", _sphereCastRadius);
    BoardFieldIO::Point(archive, "_aimLineOffset", _aimLineOffset);
    archive.Field("_trapPreviewStartSFX", _trapPreviewStartSFX);
    archive.Field("_trapPreviewEndSFX", _trapPreviewEndSFX);
    archive.Field("_trapPlacedSFX", _trapPlacedSFX);
    archive.Field("_trapCageDebuff", _trapCageDebuff);
    archive.Field("_trapCagePreviewTemplate", _trapCagePreviewTemplate);
}

// Resets the aim, so a repeated call carries no pawn over. A missing debuff name is only logged
// here; PlaceTrap is what refuses to act without it.
void TrapCageAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    _raycastLayerMask = AbilityHelpers::GetAimSelectLayerMask();
    _targetedPawn = nullptr;
    _previewPlaced = false;
    if (_trapCageDebuff.empty()) {
        VirelLog::Error("TrapCageAbility on " + gameObject()->name() + " has no debuff template");
    }
    // Init may run again when the composition is re-initialised; keep one preview.
    if (!_trapCagePreviewInstance && !_trapCagePreviewTemplate.empty()) {
        _trapCagePreviewInstance = engine::Templates::Instantiate(_trapCagePreviewTemplate, transform()->position(),
                                                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f), transform());
        if (engine::GameObject* preview = _trapCagePreviewInstance.get()) {
            _trapCageAnimator = preview->GetComponentInChildren<engine::Animator>(true);
            preview->SetActive(false);
        }
    }
}

// The hint, the aim and the placement share this one rule, so they agree on who can be caged. Null
// on either side fails, which lets callers pass in a lookup that found nothing.
bool TrapCageAbility::CanBeCaged(const PawnHandler* user, const PawnHandler* target) {
    return user != nullptr && target != nullptr && target != user && target->PawnTeam != user->PawnTeam &&
           !target->IsLocked() && target->HP() > 0;
}

// The base class's hint wins. Otherwise one opponent that passes CanBeCaged is enough to clear the
// hint, so the no-target text also shows when the opposing list is empty or holds only knocked-out
// pawns.
std::optional<std::string> TrapCageAbility::GetHintString() {
    std::optional<std::string> hint = ToggleableAbilityComponent::GetHintString();
    PawnHandler* pawn = Pawn();
    if (hint || pawn == nullptr || !kestrel::Service<TeamManager>::IsValid()) {
        return hint;
    }
    const TeamManager* teams = kestrel::Service<TeamManager>::Instance();
    for (PawnHandler* opponent : teams->GetTeamList(TeamManager::GetOpponentTeam(pawn->PawnTeam))) {
        if (CanBeCaged(pawn, opponent)) {
            return std::nullopt;
        }
    }
    return AbilitiesTableText(NO_TARGET_HINT);
}

void TrapCageAbility::OnToggleChanged() {
    if (!IsToggledOn()) {
        HideTrapPreview();
        _targetedPawn = nullptr;
    }
}

// Drops what is seen of the aim but keeps _targetedPawn, which ConfirmAim reads right after
// calling this.
void TrapCageAbility::ClearAimPresentation() {
    if (AbilityAimLineRenderer* line = AimLine()) {
        line->Hide();
    }
    HideTrapPreview();
    if (BoardManager* board = Board()) {
        board->ClearAllTileHighlights();
    }
}

void TrapCageAbility::Aim(glm::vec3 direction) {
    PawnHandler* pawn = Pawn();
    glm::vec3 d;
    // Flatten also fills d, so it is tested last and d is read only once it has succeeded.
    if (!IsToggledOn() || pawn == nullptr || !AbilityAimRay::Flatten(direction, d)) {
        return;
    }
    pawn->SetAbilityAimRopeState(true);
    const glm::vec3 start = AbilityAimRay::Start(pawn->transform()->position(), _aimLineOffset, d);
    engine::RaycastHit hit;
    if (!AbilityAimRay::Cast(start, d, _sphereCastRadius, _raycastLayerMask, hit)) {
        _targetedPawn = nullptr;
        HideTrapPreview();
        return;
    }
    PawnHandler* aimed = AbilityAimRay::PawnOf(hit);
    AbilityAimLineRenderer* line = AimLine();
    BoardManager* board = Board();
    // A hit that cannot be caged, such as a teammate or a pawn already locked, still draws the
    // line to the hit point, with the negative decal, and forgets the earlier target.
    if (!CanBeCaged(pawn, aimed)) {
        _targetedPawn = nullptr;
        if (line != nullptr) {
            line->Show(start, hit.point, AbilityAimLineRenderer::DecalType::Negative);
        }
        HideTrapPreview();
        if (board != nullptr) {
            board->ClearAllTileHighlights();
        }
        return;
    }
    if (line != nullptr) {
        line->Show(start, hit.point, AbilityAimLineRenderer::DecalType::None);
    }
    // The preview, highlight and event follow only a change of pawn; otherwise the preview's
    // animation and start sound would begin anew on each call with the same pawn in sight. Losing
    // the pawn clears _targetedPawn, so finding it again counts as a change.
    if (aimed != _targetedPawn.get()) {
        _targetedPawn = aimed;
        const TilePos tile = aimed->MapPos();
        PlaceTrapPreview(tile);
        if (board != nullptr) {
            board->HighlightOpponentSelectedTiles({tile});
        }
        AbilityEvents::NotifyTrapCageTargetChanged(tile);
    }
}

bool TrapCageAbility::ConfirmAim() {
    if (!IsToggledOn()) {
        return false;
    }
    PawnHandler* pawn = Pawn();
    if (pawn != nullptr) {
        pawn->SetAbilityAimRopeState(false);
    }
    ClearAimPresentation();
    // Held in a local because PlaceTrap clears _targetedPawn, while the event below still needs
    // the pawn.
    PawnHandler* opponent = _targetedPawn.get();
    if (opponent == nullptr || !PlaceTrap(opponent)) {
        return false;
    }
    TrySetToggle(false);
    AbilityEvents::NotifyTrapCageUsed(pawn, opponent);
    return true;
}

void TrapCageAbility::CancelAim() {
    if (PawnHandler* pawn = Pawn()) {
        pawn->SetAbilityAimRopeState(false);
    }
    ClearAimPresentation();
}

void TrapCageAbility::PlaceTrapPreview(TilePos tile) {
    engine::GameObject* preview = _trapCagePreviewInstance.get();
    if (preview == nullptr) {
        return;
    }
    _previewPlaced = true;
    // Tile x and y become world x and z at height 0: tile (3, 5) gives (3, 0, 5).
    preview->transform()->SetPosition(glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)));
    preview->SetActive(true);
    _trapPreviewStartSFX.Post(preview);
    if (engine::Animator* animator = _trapCageAnimator.get()) {
        // Rebind and a zero-length update put the animator back at its start before "play" is set,
        // so a preview moved from one pawn to another replays its animation instead of carrying
        // on.
        animator->Rebind();
        animator->Update(0.0f);
        animator->SetBool(PlayAnimParamId, true);
    }
}

// The flag keeps the end sound to one per placement, though ClearAimPresentation and
// OnToggleChanged can both call this during one confirm. The object stays active; only the "play"
// parameter drops.
void TrapCageAbility::HideTrapPreview() {
    if (!_previewPlaced) {
        return;
    }
    _previewPlaced = false;
    if (engine::GameObject* preview = _trapCagePreviewInstance.get()) {
        _trapPreviewEndSFX.Post(preview);
    }
    if (engine::Animator* animator = _trapCageAnimator.get()) {
        animator->SetBool(PlayAnimParamId, false);
    }
}

bool TrapCageAbility::PlaceTrap(PawnHandler* targetPawn) {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    // Both refusals come before the snapshot, so a failed call adds no undo step and costs
    // nothing. ExecuteWithTarget passes in whatever pawn stands on the tile, so the target is
    // tested here.
    if (board == nullptr || !CanBeCaged(pawn, targetPawn) || _trapCageDebuff.empty()) {
        VirelLog::Error("Trap cage cannot cage " + (targetPawn != nullptr ? targetPawn->name() : std::string("Null")));
        return false;
    }
    if (pawn->AP() < APCost()) {
        VirelLog::Error("Insufficient AP to execute trap cage ability");
        return false;
    }
    // Must precede the changes below, so the snapshot holds the points and buffs from before the
    // cage. With 3 points and a cost of 2, 1 is left; the check above keeps the result from
    // falling below 0.
    board->PushNewUndoSnapShot();
    board->SetMovementOnBoardInProgress(pawn);
    pawn->SetAP(pawn->AP() - APCost());
    _trapPlacedSFX.Post(targetPawn->gameObject());
    targetPawn->AddBuff(_trapCageDebuff);
    TrySetToggle(false);
    _targetedPawn = nullptr;
    board->StopMovementOnBoardInProgress();
    return true;
}

// PlaceTrap does its work in one go and logs its own refusals, so the result is dropped. The
// one-frame wait follows either branch.
engine::Routine TrapCageAbility::ExecuteWithTarget(TilePos target) {
    BoardManager* board = Board();
    PawnHandler* standing = board != nullptr ? board->GetPawnOnMapPos(target) : nullptr;
    if (standing == nullptr) {
        VirelLog::Error("Trap cage has no pawn to cage on " + ToText(target));
    } else {
        PlaceTrap(standing);
    }
    co_await engine::NextFrame{};
}

// The shot is tested from the actor's tile in the given state, not the live pawn's, so it also
// answers for a tile the pawn has only reached in simulation. An index out of range gives an empty
// list.
std::vector<TilePos> TrapCageAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    std::vector<TilePos> targets;
    const AIBoardState::PawnList& pawns = state.PawnStates();
    PawnHandler* user = Pawn();
    if (user == nullptr || actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        return targets;
    }
    const AIPawnState& actor = pawns[actingPawnIndex];
    for (const AIPawnState& other : pawns) {
        // A simulated knock-out rules the pawn out as it would on the board.
        if (other.Team == actor.Team || other.IsLocked || other.HP <= 0 || other.PawnInstance == nullptr ||
            other.PawnInstance == user) {
            continue;
        }
        if (ThrowHelper::PawnCanHitPawnFromCustomLocation(user, other.PawnInstance, actor.MapPos,
                                                          engine::QueryTriggerInteraction::UseGlobal)) {
            targets.push_back(other.MapPos);
        }
    }
    return targets;
}

// Predicts PlaceTrap on a copy and leaves boardState as it was. A bad index, an empty tile, a
// teammate or a locked pawn returns the copy unchanged.
AIBoardState TrapCageAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos target,
                                                  int actionTakerIndex) {
    AIBoardState next = boardState;
    const AIBoardState::PawnList& pawns = boardState.PawnStates();
    int caged = -1;
    if (actionTakerIndex < 0 || actionTakerIndex >= static_cast<int>(pawns.size()) ||
        !boardState.TryGetPawnAtPosition(target, caged) || pawns[caged].Team == pawns[actionTakerIndex].Team ||
        pawns[caged].IsLocked) {
        return next;
    }
    AIBoardState::PawnList& edited = next.EditPawnStates();
    edited[actionTakerIndex].AP = AbilityAimRay::APAfterCost(edited[actionTakerIndex].AP, APCost());
    // A locked pawn reads 0 action points on the board.
    edited[caged].IsLocked = true;
    edited[caged].AP = 0;
    return next;
}

} // namespace virel
