/*
 * Runs the whole life of one decoy pawn: offering tiles, summoning, keeping track of it and
 * removing it. Toggling on highlights the free tiles around the user; a picked tile toggles the
 * ability off and starts the summon routine, which spends the points, waits for the animation and
 * then has the team manager create the pawn. The decoy is known only through _spawnedPawn, which
 * is checked against the team list whenever it is read. Init subscribes to three events: a turn
 * start removes the decoy, while a match start and an undo look it up again. OnDestroy drops those
 * subscriptions.
 */
#include "game/AbilityComponents/SpawnDecoyAbility.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/AbilityEffects.h"
#include "game/AbilityComponents/MovementOnBoardHold.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SpawnDecoyAbility);

namespace {

// Null while the service is not available, so callers test one pointer instead of checking the
// service themselves.
BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

TeamManager* Teams() {
    return kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
}

// Still in its team: neither knocked out nor removed (a removed pawn counts as absent).
bool InPlay(PawnHandler* pawn) {
    TeamManager* teams = Teams();
    if (pawn == nullptr || teams == nullptr) {
        return false;
    }
    const std::vector<PawnHandler*> team = teams->GetTeamList(pawn->PawnTeam);
    return std::find(team.begin(), team.end(), pawn) != team.end();
}

} // namespace

void SpawnDecoyAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_waitSummonAnimSeconds", _waitSummonAnimSeconds);
    archive.Field("_destroyDecoyVFX_template", _destroyDecoyVFX_template);
    archive.Field("_spawnDecoySFX", _spawnDecoySFX);
    archive.Field("_despawnDecoySFX", _despawnDecoySFX);
    archive.Field("_selectSFX", _selectSFX);
}

void SpawnDecoyAbility::Init(PawnHandler* pawnHandler) {
    ToggleableAbilityComponent::Init(pawnHandler);
    // A second Init would otherwise add the handlers again, and one event would then run them
    // twice.
    Unsubscribe();
    if (kestrel::Service<MatchManager>::IsValid()) {
        MatchManager* match = kestrel::Service<MatchManager>::Instance();
        match->OnTeamTurnStarted.Add(this, [this](Team team, bool discretely, bool loading) {
            OnTeamTurnStarted(team, discretely, loading);
        });
        _subscribedMatch = match;
    }
    MatchManager::OnMatchStarted.Add(this, [this](bool isNewMatch) { OnMatchStarted(isNewMatch); });
    // This event is static and has no object to refer to, so a flag records the subscription where
    // the other two keep the manager they subscribed to.
    _subscribedToMatchStart = true;
    if (BoardManager* board = Board()) {
        board->OnUndo.Add(this, [this] { OnUndo(); });
        _subscribedBoard = board;
    }
    // A repeated Init would otherwise leave the earlier effect behind with nothing referring to
    // it.
    if (engine::GameObject* old = _destroyDecoyVFX_instance.get()) {
        engine::Object::Destroy(old);
    }
    _destroyDecoyVFX_instance = AbilityEffects::MakeHiddenEffect(_destroyDecoyVFX_template, transform()->position(),
                                                                 transform()->rotation(), transform());
}

void SpawnDecoyAbility::OnDestroy() {
    ToggleableAbilityComponent::OnDestroy();
    Unsubscribe();
}

void SpawnDecoyAbility::Unsubscribe() {
    // Works on the managers remembered at subscription, not on the current services, because the
    // handlers sit on those very objects. One that is already gone reads as null and needs no
    // removal.
    if (MatchManager* match = _subscribedMatch.get()) {
        match->OnTeamTurnStarted.RemoveAll(this);
    }
    if (_subscribedToMatchStart) {
        MatchManager::OnMatchStarted.RemoveAll(this);
        _subscribedToMatchStart = false;
    }
    if (BoardManager* board = _subscribedBoard.get()) {
        board->OnUndo.RemoveAll(this);
    }
    _subscribedMatch = nullptr;
    _subscribedBoard = nullptr;
}

// The range check comes first, so the board is asked only about coordinates from 0 to BOARD_SIZE -
// 1. Without a board no tile is free.
bool SpawnDecoyAbility::TileIsFree(const BoardManager* board, TilePos tile) {
    if (board == nullptr || tile.x < 0 || tile.x >= BoardManager::BOARD_SIZE || tile.y < 0 ||
        tile.y >= BoardManager::BOARD_SIZE) {
        return false;
    }
    // The heroine's knocked-out marker is no board item but still fills its tile.
    return board->GetDynamicItemsOnPos(tile).empty() &&
           board->GetBoardMovableStateForTile(tile) == BoardMovableState::Movable;
}

std::vector<TilePos> SpawnDecoyAbility::GetTargets(TilePos fromPosition) {
    const BoardManager* board = Board();
    AbilityHelpers::GetReachableAdjacentTilesWhere(fromPosition, _availableTiles,
                                                   [board](TilePos tile) { return TileIsFree(board, tile); });
    // The caller gets its own copy, which later calls cannot change.
    return std::vector<TilePos>(_availableTiles.begin(), _availableTiles.end());
}

void SpawnDecoyAbility::OnToggleChanged() {
    PawnHandler* user = Pawn();
    BoardManager* board = Board();
    if (!IsToggledOn() || user == nullptr || board == nullptr) {
        return;
    }
    board->ClearAllTileHighlights();
    // The board keeps the callback and may call it after this ability is gone, so it captures a
    // reference that can be tested instead of a bare this.
    engine::Ref<SpawnDecoyAbility> self(this);
    board->HighlightAbilityTiles(GetTargets(user->MapPos()), [self](TilePos tile) {
        if (self) {
            self->OnAbilityTilePicked(tile);
        }
    });
}

void SpawnDecoyAbility::OnAbilityTilePicked(TilePos tile) {
    // A highlight left over from an earlier toggle must not summon anything.
    if (!IsToggledOn()) {
        return;
    }
    // Toggled off before the routine starts, so a second pick from the same highlights fails the
    // check above.
    ToggleOffSilently();
    StartCoroutine(ExecuteWithTarget(tile));
}

// Each refusal comes before the first change. The points and the old decoy go before the wait, so
// an early end after it brings neither back.
engine::Routine SpawnDecoyAbility::ExecuteWithTarget(TilePos target) {
    engine::Ref<SpawnDecoyAbility> self(this);
    engine::Ref<PawnHandler> user(Pawn());
    BoardManager* board = Board();
    if (!user || board == nullptr || Teams() == nullptr) {
        VirelLog::Error("Spawn decoy: no pawn, board or team manager; nothing is summoned");
        co_return;
    }
    if (!TileIsFree(board, target)) {
        VirelLog::Error("Spawn decoy on " + ToText(target) + " refused: the tile is not free");
        co_return;
    }
    // Taken before anything changes, while the old decoy still stands and the points are unspent.
    board->PushNewUndoSnapShot();
    _selectSFX.Post(user->gameObject());
    DestroyExistingDecoy();
    MovementOnBoardHold hold;
    hold.Hold(user.get());
    user->SetAP(user->AP() - APCost());
    user->TriggerAbilitySummon();

    co_await engine::WaitForSeconds{_waitSummonAnimSeconds};
    // The hold gives the count back if the routine ends here or is stopped mid-wait.
    if (!self || !user) {
        co_return;
    }
    // Fetched again because either manager may have gone during the wait. The tile is tested again
    // for the same reason: something may have moved onto it.
    board = Board();
    TeamManager* teams = Teams();
    if (board == nullptr || teams == nullptr) {
        co_return;
    }
    if (!TileIsFree(board, target)) {
        VirelLog::Error("Spawn decoy: " + ToText(target) + " was taken during the summon; no decoy appears");
        co_return;
    }
    PawnHandler* decoy = teams->CreatePawn(DECOY_CHARACTER_TYPE, target, user->PawnTeam, 1, false, true);
    // A failed creation stores null, which SpawnedPawn reports as no decoy.
    _spawnedPawn = decoy;
    if (decoy != nullptr) {
        _spawnDecoySFX.Post(decoy->gameObject());
    }
    hold.Release();
}

// The object can outlast its place in the team, for example after a knock-out, so membership is
// tested on each call.
PawnHandler* SpawnDecoyAbility::SpawnedPawn() const {
    PawnHandler* decoy = _spawnedPawn.get();
    return InPlay(decoy) ? decoy : nullptr;
}

void SpawnDecoyAbility::DestroyExistingDecoy() {
    PawnHandler* decoy = SpawnedPawn();
    // Cleared before the checks, so a decoy that has already left play is forgotten too and a
    // repeated call finds nothing to remove.
    _spawnedPawn = nullptr;
    TeamManager* teams = Teams();
    if (decoy == nullptr || teams == nullptr) {
        return;
    }
    // Read while the pawn is still there. The effect and its sound belong to this ability's own
    // object, so removing the decoy does not cut them off.
    const TilePos tile = decoy->MapPos();
    engine::GameObject* effect = _destroyDecoyVFX_instance.get();
    AbilityEffects::PlayAt(effect, BoardManager::GetWorldPosFromMapPos(tile));
    if (effect != nullptr) {
        _despawnDecoySFX.Post(effect);
    }
    teams->RemovePawnSilentlyAndImmediately(decoy);
}

void SpawnDecoyAbility::FindAndCacheExistingDecoy() {
    TeamManager* teams = Teams();
    if (teams == nullptr) {
        return;
    }
    // When nothing is found the earlier reference stays, and SpawnedPawn decides whether that pawn
    // still counts.
    if (PawnHandler* decoy = teams->GetCharacterWithTypeAndTeam(DECOY_CHARACTER_TYPE, Team::Team1)) {
        _spawnedPawn = decoy;
    }
}

void SpawnDecoyAbility::OnTeamTurnStarted(Team team, bool, bool) {
    PawnHandler* user = Pawn();
    MatchManager* match = _subscribedMatch.get();
    // Turn starts raised before the match is fully set up are ignored, so they cannot remove the
    // decoy.
    if (user == nullptr || team != user->PawnTeam || match == nullptr || !match->IsSetupFullyCompleted) {
        return;
    }
    DestroyExistingDecoy();
}

// The decoy in play may now be a pawn that this ability did not create itself, so it is looked up
// by character type.
void SpawnDecoyAbility::OnMatchStarted(bool) { FindAndCacheExistingDecoy(); }

void SpawnDecoyAbility::OnUndo() { FindAndCacheExistingDecoy(); }

} // namespace virel
