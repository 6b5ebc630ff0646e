/*
 * Swaps the user with another pawn, chosen by an aimed sphere cast or given as a tile. While the
 * ability is toggled on, Aim keeps the pawn under the ray in _targetedPawn, and ConfirmAim passes
 * that pawn's tile to ExecuteWithTarget. This takes the undo snapshot, spends the points and gives
 * the board a tween that moves both pawns side by side. From then until the board's routine ends,
 * _swapInProgress turns away aiming, confirming and a second swap. GetTargets and
 * ProcessAIBoardState offer the same swap to the computer player on a simulated board.
 */
#include "game/AbilityComponents/SwitcharooAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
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
#include "game/Core/Throwing/ThrowHelper.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SwitcharooAbility);

namespace {

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

// The line is optional: without its renderer service, aiming still works and nothing is drawn.
void ShowAimLine(const glm::vec3& start, const glm::vec3& end, AbilityAimLineRenderer::DecalType decal) {
    if (kestrel::Service<AbilityAimLineRenderer>::IsValid()) {
        kestrel::Service<AbilityAimLineRenderer>::Instance()->Show(start, end, decal);
    }
}

void HideAimLine() {
    if (kestrel::Service<AbilityAimLineRenderer>::IsValid()) {
        kestrel::Service<AbilityAimLineRenderer>::Instance()->Hide();
    }
}

} // namespace

void SwitcharooAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    BoardFieldIO::Point(archive, "_aimLineOffset", _aimLineOffset);
    AbilityAimRay::NonNegative(archive, "_sphereCastRadius", _sphereCastRadius);
    AbilityAimRay::NonNegative(archive, "_preTeleportDuration", _preTeleportDuration);
    AbilityAimRay::NonNegative(archive, "_midTeleportDuration", _midTeleportDuration);
    AbilityAimRay::NonNegative(archive, "_virelDisappearDelay", _virelDisappearDelay);
    archive.Field("_teleportOutSfx", _teleportOutSfx);
    archive.Field("_teleportInSfx", _teleportInSfx);
    archive.Field("_teleportVfx", _teleportVfx);
}

void SwitcharooAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    _raycastLayerMask = AbilityHelpers::GetAimSelectLayerMask();
    _targetedPawn = nullptr;
}

// The live test of a swap partner, shared by Aim, ConfirmAim and ExecuteWithTarget. It is repeated
// at each stage because a pawn may be locked or knocked out between aiming and firing. Null is
// accepted, so a failed lookup can be passed straight in. The team plays no part, so team-mates
// qualify too.
bool SwitcharooAbility::CanBeSwapped(const PawnHandler* pawn) {
    return pawn != nullptr && !pawn->Immovable() && !pawn->IsLocked() && pawn->HP() > 0;
}

void SwitcharooAbility::OnToggleChanged() {
    if (!IsToggledOn()) {
        // Forgotten on switching off, so the next aiming cannot confirm a pawn picked during an
        // earlier one.
        _targetedPawn = nullptr;
    }
}

void SwitcharooAbility::ClearAimPresentation() {
    HideAimLine();
    if (BoardManager* board = Board()) {
        board->ClearAllTileHighlights();
    }
}

void SwitcharooAbility::Aim(glm::vec3 direction) {
    PawnHandler* pawn = Pawn();
    glm::vec3 d;
    // A direction that Flatten rejects leaves the last target and line as they are.
    if (!IsToggledOn() || _swapInProgress || pawn == nullptr || !AbilityAimRay::Flatten(direction, d)) {
        return;
    }
    AbilityEvents::NotifySwitcharooAimStateChanged(pawn, true);
    const glm::vec3 start = AbilityAimRay::Start(pawn->transform()->position(), _aimLineOffset, d);
    engine::RaycastHit hit;
    if (!AbilityAimRay::Cast(start, d, _sphereCastRadius, _raycastLayerMask, hit)) {
        _targetedPawn = nullptr;
        return;
    }
    PawnHandler* aimed = AbilityAimRay::PawnOf(hit);
    // A hit on anything that cannot be swapped, the user included, still draws the line up to the
    // hit point, in the negative style. It stores no target, so a ConfirmAim that follows returns
    // false.
    if (aimed == pawn || !CanBeSwapped(aimed)) {
        ShowAimLine(start, hit.point, AbilityAimLineRenderer::DecalType::Negative);
        _targetedPawn = nullptr;
        if (BoardManager* board = Board()) {
            board->ClearAllTileHighlights();
        }
        return;
    }
    ShowAimLine(start, hit.point, AbilityAimLineRenderer::DecalType::Positive);
    // The highlight and the event follow only a change of pawn, not each call. The line above is
    // redrawn every time because its end moves with the hit point.
    if (aimed != _targetedPawn.get()) {
        _targetedPawn = aimed;
        const TilePos tile = aimed->MapPos();
        if (BoardManager* board = Board()) {
            board->HighlightSelectedTiles({tile});
        }
        AbilityEvents::NotifySwitcharooTargetChanged(tile);
    }
}

// Returns true only when the swap routine has been started. The aim line and highlights go before
// the target is tested, so confirming without a target still removes them.
bool SwitcharooAbility::ConfirmAim() {
    if (!IsToggledOn() || _swapInProgress) {
        return false;
    }
    ClearAimPresentation();
    PawnHandler* pawn = Pawn();
    PawnHandler* target = _targetedPawn.get();
    if (pawn == nullptr || target == nullptr || !CanBeSwapped(target)) {
        return false;
    }
    if (pawn->AP() < APCost()) {
        VirelLog::Error("Insufficient AP to execute switcharoo ability");
        return false;
    }
    // Only the tile is passed on; ExecuteWithTarget looks up the pawn standing there and repeats
    // the checks.
    StartCoroutine(ExecuteWithTarget(target->MapPos()));
    return true;
}

void SwitcharooAbility::CancelAim() {
    if (PawnHandler* pawn = Pawn()) {
        AbilityEvents::NotifySwitcharooAimStateChanged(pawn, false);
    }
    ClearAimPresentation();
}

std::vector<TilePos> SwitcharooAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    std::vector<TilePos> targets;
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        return targets;
    }
    const AIPawnState& actor = pawns[actingPawnIndex];
    for (int i = 0; i < static_cast<int>(pawns.size()); ++i) {
        const AIPawnState& other = pawns[i];
        // A simulated knock-out or lock rules the pawn out as it would on the board.
        if (i == actingPawnIndex || other.HP <= 0 || other.IsLocked || other.PawnInstance == nullptr ||
            other.PawnInstance->Immovable()) {
            continue;
        }
        // The throw test gets the tiles of the simulated state, not those where the live pawns
        // stand, so the answer also fits a state in which pawns have already moved.
        if (ThrowHelper::PawnCanHitPawnFromToCustomLocations(actor.PawnInstance, other.PawnInstance, actor.MapPos,
                                                             other.MapPos)) {
            targets.push_back(other.MapPos);
        }
    }
    return targets;
}

// Each refusal comes before the flag, the snapshot and the cost, so a refused call changes
// nothing.
engine::Routine SwitcharooAbility::ExecuteWithTarget(TilePos target) {
    engine::Ref<SwitcharooAbility> self(this);
    BoardManager* board = Board();
    PawnHandler* pawn = Pawn();
    if (board == nullptr || pawn == nullptr || _swapInProgress) {
        co_return;
    }
    PawnHandler* targetPawn = board->GetPawnOnMapPos(target);
    if (targetPawn == pawn || !CanBeSwapped(targetPawn)) {
        VirelLog::Error("Switcharoo has no pawn to swap with on " + ToText(target));
        co_return;
    }
    if (pawn->AP() < APCost()) {
        VirelLog::Error("Insufficient AP to execute switcharoo ability");
        co_return;
    }
    // Set before the first wait, or a second call could start another swap while this one is
    // moving the pawns.
    _swapInProgress = true;
    // Taken before the points go, so the state it records comes before the whole action. The board
    // move below is passed IgnoreUndo.
    board->PushNewUndoSnapShot();
    pawn->SetAP(pawn->AP() - APCost());
    AbilityEvents::NotifySwitcharooFired(pawn, targetPawn);
    AbilityEvents::NotifySwitcharooAimStateChanged(pawn, false);
    // The board runs this when it moves the pawns. If the ability is gone by then, it gets an
    // empty routine instead of a call on a dead object.
    BoardManager::SwapTween tween = [self](TilePos a, PawnHandler* pawnA, TilePos b, PawnHandler* pawnB) {
        return self ? self->TweenRoutine(a, pawnA, b, pawnB) : engine::Routine();
    };
    engine::Routine swap =
        board->CustomMoveSwapPawnTiles(pawn, targetPawn, std::move(tween), BoardManager::CustomUndoRule::IgnoreUndo, nullptr);
    co_await std::move(swap);
    // The flag lives in the ability, which may have gone during the wait.
    if (self) {
        self->_swapInProgress = false;
    }
}

// Drives the two single-pawn routines by hand, one MoveNext each per frame, so they advance
// together instead of one after the other. A routine that has reported its end is not stepped
// again. The toggle goes off only after both have ended.
engine::Routine SwitcharooAbility::TweenRoutine(TilePos targetA, PawnHandler* pawnA, TilePos targetB,
                                                PawnHandler* pawnB) {
    engine::Ref<SwitcharooAbility> self(this);
    engine::Routine a = TweenRoutine(targetA, pawnA);
    engine::Routine b = TweenRoutine(targetB, pawnB);
    // Both movements share their timing and end together; running on until both have
    // ended means one cut short (its pawn gone) cannot leave the other half done.
    bool aRunning = a.MoveNext();
    bool bRunning = b.MoveNext();
    while (aRunning || bRunning) {
        co_await engine::NextFrame{};
        if (aRunning) {
            aRunning = a.MoveNext();
        }
        if (bRunning) {
            bRunning = b.MoveNext();
        }
    }
    if (self) {
        self->TrySetToggle(false);
    }
}

engine::Routine SwitcharooAbility::TweenRoutine(TilePos toTile, PawnHandler* pawnHandler) {
    engine::Ref<PawnHandler> mover(pawnHandler);
    engine::Ref<PawnHandler> user(Pawn());
    if (!mover) {
        co_return;
    }
    // Copied: the movement finishes even when the ability goes meanwhile.
    const float preDuration = _preTeleportDuration;
    const float disappearDelay = _virelDisappearDelay;
    const float midDuration = _midTeleportDuration;
    const engine::AudioEvent outSfx = _teleportOutSfx;
    const engine::AudioEvent inSfx = _teleportInSfx;
    const std::string vfx = _teleportVfx;

    // Read before any wait, so the departure effect appears where the pawn stood when the swap
    // began.
    const glm::vec3 start = mover->transform()->position();
    if (user) {
        user->TriggerAbilitySummon();
    }
    // Counts frame time until the duration is reached, so a phase ends on the first frame at or
    // past it. With a duration of 0.5 and frames of 0.2, elapsed runs 0.2, 0.4, 0.6 and the phase
    // takes three frames; a duration of 0 does not wait at all. The two loops below work the same
    // way.
    for (float elapsed = 0.0f; elapsed < preDuration; elapsed += engine::Time::deltaTime()) {
        co_await engine::NextFrame{};
    }
    AbilityAimRay::SpawnEffect(vfx, start);
    if (user) {
        outSfx.Post(user->gameObject());
    }
    for (float elapsed = 0.0f; elapsed < disappearDelay; elapsed += engine::Time::deltaTime()) {
        co_await engine::NextFrame{};
    }
    if (user) {
        user->SetHidden(true);
    }
    for (float elapsed = 0.0f; elapsed < midDuration; elapsed += engine::Time::deltaTime()) {
        co_await engine::NextFrame{};
    }
    // Tiles lie one world unit apart on the ground plane, with the tile's y as world z: tile (3,
    // 5) becomes (3, 0, 5). The pawn is set there in one jump, with no movement in between.
    const glm::vec3 end(static_cast<float>(toTile.x), 0.0f, static_cast<float>(toTile.y));
    if (mover) {
        mover->transform()->SetPosition(end);
    }
    if (user) {
        user->SetHidden(false);
    }
    if (mover) {
        inSfx.Post(mover->gameObject());
    }
    // Needs only the copied effect name and the position, so it runs even when the pawn has gone.
    AbilityAimRay::SpawnEffect(vfx, end);
}

// Returns an unchanged copy when the index is out of range, no pawn stands on the target or the
// target is the actor itself. The caller's state is not modified.
AIBoardState SwitcharooAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos target,
                                                    int actionTakerIndex) {
    AIBoardState next = boardState;
    const AIBoardState::PawnList& pawns = boardState.PawnStates();
    int targetIndex = -1;
    if (actionTakerIndex < 0 || actionTakerIndex >= static_cast<int>(pawns.size()) ||
        !boardState.TryGetPawnAtPosition(target, targetIndex) || targetIndex == actionTakerIndex) {
        return next;
    }
    AIBoardState::PawnList& edited = next.EditPawnStates();
    AIPawnState& actor = edited[actionTakerIndex];
    AIPawnState& swapped = edited[targetIndex];
    // Saved before the actor's tile is overwritten, or both pawns would end up on the target tile.
    const TilePos actorTile = actor.MapPos;
    actor.MapPos = target;
    swapped.MapPos = actorTile;
    actor.AP = AbilityAimRay::APAfterCost(actor.AP, APCost());
    // Runs after the tiles are exchanged, so each pawn without a ball picks up one lying on its
    // new tile. The ball is looked up afresh for each pawn because erasing shifts the later
    // indices: with balls 0, 1 and 2, removing 0 turns 1 into 0.
    for (AIPawnState* picker : {&swapped, &actor}) {
        int ball = -1;
        if (!picker->HasBall && next.TryGetBallAtPosition(picker->MapPos, ball)) {
            AIBoardState::BallList& balls = next.EditStaticBallPositions();
            balls.erase(balls.begin() + ball);
            picker->HasBall = true;
        }
    }
    return next;
}

} // namespace virel
