/*
 * Moves a pawn to a free tile in exchange for action points, for the player and the computer
 * player alike. Switching the ability on highlights the tiles of GetTargets; a pick goes through
 * OnAbilityTilePicked, which tests it again, toggles off and starts ExecuteWithTarget. That
 * routine pays and hands the board's pawn move a tween that leads to TweenRoutine, where the
 * waiting, hiding and placing happen. _teleportInProgress is held from just before the payment
 * until the board's move ends and turns away a second start. The simulated side works on
 * AIBoardState alone and spends nothing of the live pawn.
 */
#include "game/AbilityComponents/TeleportAbility.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/AbilityAimRay.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TeleportAbility);

namespace {

// Null while the service is not up, so callers test the result before using it.
BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

bool Contains(const std::vector<TilePos>& tiles, TilePos tile) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

} // namespace

void TeleportAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_teleportOutSfx", _teleportOutSfx);
    archive.Field("_teleportInSfx", _teleportInSfx);
    archive.Field("_teleportVfx", _teleportVfx);
    AbilityAimRay::NonNegative(archive, "_preTeleportDuration", _preTeleportDuration);
    AbilityAimRay::NonNegative(archive, "_midTeleportDuration", _midTeleportDuration);
}

std::optional<std::string> TeleportAbility::GetHintString() {
    std::optional<std::string> hint = ToggleableAbilityComponent::GetHintString();
    // A missing pawn or board would also give an empty target list, so both are ruled out before
    // an empty list is read as "no tiles".
    if (hint || Pawn() == nullptr || Board() == nullptr || !GetTargets().empty()) {
        return hint;
    }
    return AbilitiesTableText(NO_TILES_HINT);
}

// Walks the board's movable tiles in their order and drops those the pawn could walk to from the
// given tile. If (0,0), (0,1) and (5,5) are movable and the first two are walkable, only (5,5) is
// left. With a state, the start tile and the pawn test are simulated, while the walking range and
// the movable tiles still come from the live board.
std::vector<TilePos> TeleportAbility::TargetsFrom(PawnHandler* pawn, TilePos from, const AIBoardState* state) {
    std::vector<TilePos> targets;
    BoardManager* board = Board();
    if (board == nullptr || pawn == nullptr) {
        return targets;
    }
    // Copied: the board's range list is rewritten by the next movement query.
    const std::vector<TilePos> walkable = board->GetStandardMovementTilesForPawn(pawn, from, -1, false);
    for (const TilePos& tile : board->GetAllMovableTiles()) {
        int standing = -1;
        if (Contains(walkable, tile) || (state != nullptr && state->TryGetPawnAtPosition(tile, standing))) {
            continue;
        }
        targets.push_back(tile);
    }
    return targets;
}

std::vector<TilePos> TeleportAbility::GetTargets() {
    PawnHandler* pawn = Pawn();
    // The invalid position only fills the argument: TargetsFrom returns on a null pawn before it
    // looks at the tile.
    return TargetsFrom(pawn, pawn != nullptr ? pawn->MapPos() : BoardManager::InvalidMapPos, nullptr);
}

std::vector<TilePos> TeleportAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    const AIBoardState::PawnList& pawns = state.PawnStates();
    // The index is tested before it is used below; one outside the simulated list means no
    // targets.
    if (actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        return {};
    }
    return TargetsFrom(Pawn(), pawns[actingPawnIndex].MapPos, &state);
}

void TeleportAbility::HighlightTargets() {
    BoardManager* board = Board();
    if (board == nullptr) {
        return;
    }
    board->ClearAllTileHighlights();
    // The callback holds a Ref, not a bare this, because a pick can arrive after the component is
    // gone; it then does nothing.
    engine::Ref<TeleportAbility> self(this);
    board->HighlightAbilityTiles(GetTargets(), [self](TilePos tile) {
        if (self) {
            self->OnAbilityTilePicked(tile);
        }
    });
}

void TeleportAbility::OnToggleChanged() {
    PawnHandler* pawn = Pawn();
    if (IsToggledOn() && pawn != nullptr && pawn->PawnTeam == Team::Team1) {
        HighlightTargets();
    }
}

void TeleportAbility::OnAbilityTilePicked(TilePos tile) {
    PawnHandler* pawn = Pawn();
    // A pick left over from before the ability went off teleports nobody.
    if (!IsToggledOn() || pawn == nullptr || _teleportInProgress) {
        return;
    }
    // Tested while the ability is still on: with 1 point against a cost of 2 the pick is refused
    // and the switch stays as it was.
    if (pawn->AP() < APCost()) {
        VirelLog::Error("Insufficient AP to execute teleport ability");
        return;
    }
    // The board can change between highlighting and picking, so the tile is looked up in a fresh
    // list. On a miss the ability stays on and the current tiles are offered instead.
    if (!Contains(GetTargets(), tile)) {
        VirelLog::Error("Teleport cannot reach " + ToText(tile));
        HighlightTargets();
        return;
    }
    // From here on the switch no longer matters: ExecuteWithTarget tests the pawn, the board, the
    // tile and the points, but not the toggle.
    ToggleOffSilently();
    StartCoroutine(ExecuteWithTarget(tile));
}

// Can be called without a player's pick, so it repeats the checks it depends on and refuses before
// anything is spent. Walking range is not among them; leaving out walkable tiles is the work of
// the target lists.
engine::Routine TeleportAbility::ExecuteWithTarget(TilePos target) {
    engine::Ref<TeleportAbility> self(this);
    BoardManager* board = Board();
    PawnHandler* pawn = Pawn();
    if (board == nullptr || pawn == nullptr || _teleportInProgress) {
        co_return;
    }
    const bool onBoard = target.x >= 0 && target.x < BoardManager::BOARD_SIZE && target.y >= 0 &&
                         target.y < BoardManager::BOARD_SIZE;
    // The bounds come first, so a tile such as (-1, 3) is never passed to the board's lookup.
    if (!onBoard || board->GetBoardMovableStateForTile(target) != BoardMovableState::Movable) {
        VirelLog::Error("Teleport target " + ToText(target) + " is not a free tile");
        co_return;
    }
    if (pawn->AP() < APCost()) {
        VirelLog::Error("Insufficient AP to execute teleport ability");
        co_return;
    }
    _teleportInProgress = true;
    // The snapshot is pushed before the payment and so meets the pawn with its points unspent: at
    // 3 points and a cost of 2, the pawn has 3 here and 1 after the next line.
    board->PushNewUndoSnapShot();
    pawn->SetAP(pawn->AP() - APCost());
    // If the ability is gone by the time the tween is called, an empty routine stands in for the
    // movement.
    BoardManager::MoveTween tween = [self](TilePos tile, PawnHandler* mover) {
        return self ? self->TweenRoutine(tile, mover) : engine::Routine();
    };
    engine::Routine move = board->CustomMovePawnToTile(pawn, pawn, target, std::move(tween),
                                                       BoardManager::CustomUndoRule::IgnoreUndo, nullptr);
    co_await std::move(move);
    if (self) {
        self->_teleportInProgress = false;
    }
}

engine::Routine TeleportAbility::TweenRoutine(TilePos toTile, PawnHandler* pawnHandler) {
    engine::Ref<PawnHandler> pawn(pawnHandler);
    if (!pawn) {
        co_return;
    }
    // Copied: the movement finishes even when the ability goes meanwhile.
    const float preDuration = _preTeleportDuration;
    const float midDuration = _midTeleportDuration;
    const engine::AudioEvent outSfx = _teleportOutSfx;
    const engine::AudioEvent inSfx = _teleportInSfx;
    const std::string vfx = _teleportVfx;

    const glm::vec3 start = pawn->transform()->position();
    AbilityEvents::NotifyPreTeleport(pawn.get());
    // Elapsed time is tested before the wait, so a duration of 0 passes without losing a frame.
    // The pawn can be destroyed during the wait, hence the test after each loop.
    for (float elapsed = 0.0f; elapsed < preDuration; elapsed += engine::Time::deltaTime()) {
        co_await engine::NextFrame{};
    }
    if (!pawn) {
        co_return;
    }
    pawn->SetHidden(true);
    AbilityAimRay::SpawnEffect(vfx, start);
    outSfx.Post(pawn->gameObject());
    for (float elapsed = 0.0f; elapsed < midDuration; elapsed += engine::Time::deltaTime()) {
        co_await engine::NextFrame{};
    }
    if (!pawn) {
        co_return;
    }
    // Tile x and y become world x and z on the floor: tile (3, 5) gives (3, 0, 5). The pawn is
    // moved while still hidden, so the jump itself is not seen.
    const glm::vec3 end(static_cast<float>(toTile.x), 0.0f, static_cast<float>(toTile.y));
    pawn->transform()->SetPosition(end);
    pawn->SetHidden(false);
    inSfx.Post(pawn->gameObject());
    AbilityAimRay::SpawnEffect(vfx, end);
    AbilityEvents::NotifyTeleported(pawn.get());
}

AIBoardState TeleportAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos target,
                                                  int actionTakerIndex) {
    AIBoardState next = boardState;
    if (actionTakerIndex < 0 || actionTakerIndex >= static_cast<int>(boardState.PawnStates().size())) {
        return next;
    }
    AIPawnState& actor = next.EditPawnStates()[actionTakerIndex];
    bool picksUpBall = false;
    // An actor with empty hands picks up a ball lying on the target, and the ball leaves the
    // resting list so that it does not exist twice. An actor already holding one leaves it there.
    if (!actor.HasBall && next.AnyBallAtPosition(target)) {
        AIBoardState::BallList& balls = next.EditStaticBallPositions();
        balls.erase(std::remove(balls.begin(), balls.end(), target), balls.end());
        picksUpBall = true;
    }
    actor.AP = AbilityAimRay::APAfterCost(actor.AP, APCost());
    actor.HasBall = actor.HasBall || picksUpBall;
    actor.MapPos = target;
    return next;
}

} // namespace virel
