/*
 * Summons a second pawn beside the ability's own and ties the two together through their hit
 * points. Toggling on highlights free tiles; the picked tile goes to ExecuteWithTarget, which
 * checks and pays, then waits while SpawnAnimation creates the pawn and walks it out. _summoning
 * blocks a second summon during the animation, and _currentAlterEgo blocks it while the created
 * pawn is active. Damage listeners on both pawns lead to RemoveAlterEgo once either has no hit
 * points left. AI planning takes its own GetTargets overload and marks the summon with a flag in
 * the simulated board.
 */
#include "game/AbilityComponents/AlterEgoAbility.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AlterEgoAbility);

namespace {

constexpr float kSpawnEffectLifetime = 3.0f;

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

} // namespace

void AlterEgoAbility::Serialize(engine::Archive& archive) {
    ToggleableAbilityComponent::Serialize(archive);
    archive.Field("_summonAlterEgoSFX", _summonAlterEgoSFX);
    archive.Field("_despawnAlterEgoSFX", _despawnAlterEgoSFX);
    archive.Field("_selectSFX", _selectSFX);
    archive.Field("_hpCost", _hpCost);
    archive.Field("_spawningVfx", _spawningVfx);
    archive.Field("_summonTimeScale", _summonTimeScale);
    archive.Field("_HPToStopSummon", _HPToStopSummon);
    if (archive.IsReading()) {
        if (_hpCost < 0) {
            VirelLog::Error("AlterEgoAbility: _hpCost must not be negative; 1 is used");
            _hpCost = 1;
        }
        // Written as a negated comparison so that NaN, which fails every ordering test, is
        // replaced as well as zero and negative values.
        if (!(_summonTimeScale > 0.0f)) {
            VirelLog::Error("AlterEgoAbility: _summonTimeScale must be above 0; 0.4 is used");
            _summonTimeScale = 0.4f;
        }
    }
}

void AlterEgoAbility::Init(PawnHandler* pawnHandler) {
    // Drops the listeners of an earlier Init first, while _subscribedPawn still names the pawn
    // they were added to; otherwise a repeated Init would handle each event twice.
    Unsubscribe();
    ToggleableAbilityComponent::Init(pawnHandler);
    if (pawnHandler != nullptr) {
        _damageHook = pawnHandler->OnDamageTaken.Add(this, [this](int damage) { OnDamageTaken(damage); });
        _subscribedPawn = pawnHandler;
    }
    // A match start or an undo can leave the cached reference out of date, so both search the team
    // again by character type instead of relying on what SpawnAnimation stored.
    _matchStartedHook = MatchManager::OnMatchStarted.Add(this, [this](bool) { FindAndCacheCurrentAlterEgo(true); });
    if (BoardManager* board = Board()) {
        _boardUndoHook = board->OnUndo.Add(this, [this] { FindAndCacheCurrentAlterEgo(true); });
    }
}

void AlterEgoAbility::OnDestroy() {
    ToggleableAbilityComponent::OnDestroy();
    Unsubscribe();
    // The time scale belongs to the summon; a summon cut short must not leave the game slowed.
    if (_summoning && kestrel::Service<GameSpeedManager>::IsValid()) {
        kestrel::Service<GameSpeedManager>::Instance()->PopTimeScaleRequest(this);
    }
}

void AlterEgoAbility::Unsubscribe() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnDamageTaken.Remove(_damageHook);
    }
    _subscribedPawn.reset();
    MatchManager::OnMatchStarted.Remove(_matchStartedHook);
    if (BoardManager* board = Board()) {
        board->OnUndo.Remove(_boardUndoHook);
    }
    // The ids are cleared together with the references, so calling this again, as Init and
    // OnDestroy may do, starts from an empty state.
    _damageHook = _matchStartedHook = _boardUndoHook = 0;
    UnsubscribeAlterEgo();
}

// A pawn that still exists but whose object is switched off does not count, so it does not block a
// new summon.
bool AlterEgoAbility::HasSpawned() const {
    const PawnHandler* alterEgo = _currentAlterEgo.get();
    return alterEgo != nullptr && alterEgo->gameObject()->activeSelf();
}

std::optional<std::string> AlterEgoAbility::GetHintString() {
    const PawnHandler* pawn = Pawn();
    if (pawn == nullptr) {
        return std::nullopt;
    }
    if (pawn->HP() == 1) {
        return AbilitiesTableText(INSUFFICIENT_HP_HINT);
    }
    if (HasSpawned()) {
        return AbilitiesTableText(HAS_SPAWNED_ALTER_EGO_HINT);
    }
    if (pawn->AP() < APCost()) {
        return AbilitiesTableText(INSUFFICIENT_AP_HINT);
    }
    return std::nullopt;
}

bool AlterEgoAbility::CanToggleOn() {
    const PawnHandler* pawn = Pawn();
    // The hit point test is strict because the summoner must survive the payment: with a cost of
    // 1, a pawn on 2 may summon and is left with 1, while a pawn on 1 is refused.
    return pawn != nullptr && !_summoning && pawn->AP() >= APCost() && pawn->HP() > _hpCost && !HasSpawned();
}

bool AlterEgoAbility::IsValidTarget(TilePos tile) {
    const BoardManager* board = Board();
    return board != nullptr && board->GetBoardMovableStateForTile(tile) == BoardMovableState::Movable;
}

std::vector<TilePos> AlterEgoAbility::GetTargets(TilePos fromPosition) {
    AbilityHelpers::GetReachableAdjacentTilesWhere(fromPosition, _availableTiles, &AlterEgoAbility::IsValidTarget);
    return std::vector<TilePos>(_availableTiles.begin(), _availableTiles.end());
}

// Returns no tiles when the AI should not summon. The hit points are read from the live pawn, but
// the tiles are searched around the simulated position, which may differ after planned moves. With
// the default _HPToStopSummon of 1 the pawn needs at least 2 hit points.
std::vector<TilePos> AlterEgoAbility::GetTargets(const AIBoardState& state, int actingPawnIndex) {
    const PawnHandler* pawn = Pawn();
    if (pawn == nullptr || HasSpawned() || state.AlterEgoCreated || _HPToStopSummon >= pawn->HP()) {
        return {};
    }
    const AIBoardState::PawnList& pawns = state.PawnStates();
    if (actingPawnIndex < 0 || actingPawnIndex >= static_cast<int>(pawns.size())) {
        VirelLog::Error("AlterEgoAbility: no simulated pawn " + std::to_string(actingPawnIndex));
        return {};
    }
    return GetTargets(pawns[static_cast<std::size_t>(actingPawnIndex)].MapPos);
}

AIBoardState AlterEgoAbility::ProcessAIBoardState(const AIBoardState& boardState, TilePos /*target*/,
                                                  int /*actionTakerIndex*/) {
    AIBoardState next = boardState;
    // Only the flag changes; the new pawn and the costs are not simulated. GetTargets returns
    // nothing once the flag is set, so one planned line of play holds at most one summon.
    next.AlterEgoCreated = true;
    return next;
}

void AlterEgoAbility::OnToggleChanged() {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    // Tile picking is offered to Team1 only; for other teams toggling on highlights nothing, and a
    // summon has to come through ExecuteWithTarget.
    if (!IsToggledOn() || pawn == nullptr || board == nullptr || pawn->PawnTeam != Team::Team1) {
        return;
    }
    pawn->NotifyAbilityToggled(true);
    board->ClearAllTileHighlights();
    // The board keeps the callback, possibly longer than this component lives, so it holds a weak
    // reference and does nothing once that is null.
    engine::Ref<AlterEgoAbility> self(this);
    board->HighlightAbilityTiles(GetTargets(pawn->MapPos()), [self](TilePos tile) {
        if (AlterEgoAbility* ability = self.get()) {
            ability->OnAbilityTilePicked(tile);
        }
    });
}

void AlterEgoAbility::OnAbilityTilePicked(TilePos target) {
    // A highlight left from an earlier toggle must not summon.
    if (!IsToggledOn()) {
        return;
    }
    // Toggled off before the coroutine starts, so a second pick on the same highlights stops at
    // the check above.
    ToggleOffSilently();
    StartCoroutine(ExecuteWithTarget(target));
}

// Repeats the checks of CanToggleOn and GetTargets, because a caller can start this routine
// directly and the state may have changed since the tile was offered. Each refusal comes before
// the first change, so a rejected summon costs nothing.
engine::Routine AlterEgoAbility::ExecuteWithTarget(TilePos target) {
    PawnHandler* pawn = Pawn();
    BoardManager* board = Board();
    if (pawn == nullptr || board == nullptr || !kestrel::Service<TeamManager>::IsValid()) {
        VirelLog::Error("AlterEgoAbility: the summon needs its pawn, the board and the team manager");
        co_return;
    }
    if (_summoning || HasSpawned()) {
        VirelLog::Error("AlterEgoAbility: only one alter ego at a time");
        co_return;
    }
    if (pawn->AP() < APCost() || pawn->HP() <= _hpCost) {
        VirelLog::Error("AlterEgoAbility: the summoner cannot pay the summon");
        co_return;
    }
    const std::vector<TilePos> targets = GetTargets(pawn->MapPos());
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
        VirelLog::Error("AlterEgoAbility: " + ToText(target) + " is not a free tile next to the summoner");
        co_return;
    }

    _selectSFX.Post(pawn->gameObject());
    // The snapshot must come before the payment, so that an undo brings back the action points and
    // hit points spent below.
    board->PushNewUndoSnapShot();
    board->SetMovementOnBoardInProgress(pawn);
    pawn->SetAP(pawn->AP() - APCost());
    pawn->SetHP(pawn->HP() - _hpCost);

    engine::Routine spawn = SpawnAnimation(target);
    co_await std::move(spawn);

    // The board is looked up again because it may have gone during the wait; the earlier pointer
    // must not be used after the co_await.
    if (BoardManager* still = Board()) {
        still->StopMovementOnBoardInProgress();
    }
}

engine::Routine AlterEgoAbility::SpawnAnimation(TilePos target) {
    // Held as a reference rather than a plain pointer, since the pawn can be destroyed while this
    // routine is suspended.
    engine::Ref<PawnHandler> summoner(Pawn());
    if (!summoner) {
        co_return;
    }
    _summoning = true;
    const TilePos summonerTile = summoner->MapPos();
    AbilityEvents::NotifyAlterEgoSummonStart(summoner.get(), target);
    summoner->TriggerAbilitySummon();
    GameSpeedManager* speed =
        kestrel::Service<GameSpeedManager>::IsValid() ? kestrel::Service<GameSpeedManager>::Instance() : nullptr;
    if (speed != nullptr) {
        // The request is keyed by this component. It must be popped with the same key, either at
        // the end of this routine or in OnDestroy when the summon is cut short.
        speed->PushTimeScaleRequest(_summonTimeScale, this);
    }

    TeamManager* teams = kestrel::Service<TeamManager>::Instance();
    engine::Ref<PawnHandler> alterEgo(
        teams->CreatePawn(ALTER_EGO_CHARACTER_TYPE, target, summoner->PawnTeam, 1, false, false));
    if (!alterEgo) {
        VirelLog::Error("AlterEgoAbility: the alter ego could not be created on " + ToText(target));
    } else {
        // Stored and subscribed before the walk begins, so HasSpawned is already true and a
        // knockout during the walk is handled by OnAlterEgoHit.
        _currentAlterEgo = alterEgo;
        alterEgo->ResetForNewTurn(true);
        SubscribeAlterEgo(alterEgo.get());

        if (!_spawningVfx.empty()) {
            const WorldPos at = BoardManager::GetWorldPosFromMapPos(summonerTile);
            if (engine::GameObject* effect =
                    engine::Templates::Instantiate(_spawningVfx, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) {
                engine::Object::Destroy(effect, kSpawnEffectLifetime);
            }
        }
        _summonAlterEgoSFX.Post(alterEgo->gameObject());

        // Run on the alter ego, so the walk ends with it should it go meanwhile.
        engine::Coroutine walk = alterEgo->StartCoroutine(alterEgo->MoveAlongPath({summonerTile, target}, nullptr));
        // A walk that ended at once, or never started, is not awaited; the code below then places
        // the pawn directly.
        if (walk.IsRunning()) {
            co_await walk;
        }
        // Checked again after the wait, because the pawn may have been removed while walking.
        if (alterEgo) {
            // A walk cut short (a trap under the summoner) still leaves it on its tile.
            alterEgo->transform()->SetPosition(BoardManager::GetWorldPosFromMapPos(target));
            if (BoardManager* board = Board()) {
                board->RunCheckIfPawnCanPickUpBall(alterEgo.get(), false);
            }
        }
    }

    if (speed != nullptr && kestrel::Service<GameSpeedManager>::IsValid()) {
        kestrel::Service<GameSpeedManager>::Instance()->PopTimeScaleRequest(this);
    }
    // Reached after a failed creation too, so the ability is usable again and listeners told of
    // the start also hear the end. Only an alter ego that still exists is announced as summoned.
    _summoning = false;
    AbilityEvents::NotifyAlterEgoSummonEnd(summoner.get());
    if (alterEgo) {
        AbilityEvents::NotifyPawnSummoned(alterEgo.get());
    }
}

void AlterEgoAbility::FindAndCacheCurrentAlterEgo(bool subscribe) {
    PawnHandler* pawn = Pawn();
    PawnHandler* found = nullptr;
    if (pawn != nullptr && kestrel::Service<TeamManager>::IsValid()) {
        found = kestrel::Service<TeamManager>::Instance()->GetCharacterWithTypeAndTeam(ALTER_EGO_CHARACTER_TYPE,
                                                                                      pawn->PawnTeam);
    }
    _currentAlterEgo = found;
    if (found == nullptr) {
        UnsubscribeAlterEgo();
    } else if (subscribe) {
        SubscribeAlterEgo(found);
    }
}

void AlterEgoAbility::SubscribeAlterEgo(PawnHandler* alterEgo) {
    // The same pawn with a live hook is left alone. SpawnAnimation and a later undo may both pass
    // it, and a second listener would run OnAlterEgoHit twice per hit.
    if (alterEgo == _subscribedAlterEgo.get() && _alterEgoDamageHook != 0) {
        return;
    }
    UnsubscribeAlterEgo();
    if (alterEgo == nullptr) {
        return;
    }
    _alterEgoDamageHook = alterEgo->OnDamageTaken.Add(this, [this](int damage) { OnAlterEgoHit(damage); });
    _subscribedAlterEgo = alterEgo;
}

void AlterEgoAbility::UnsubscribeAlterEgo() {
    if (PawnHandler* alterEgo = _subscribedAlterEgo.get()) {
        alterEgo->OnDamageTaken.Remove(_alterEgoDamageHook);
    }
    _subscribedAlterEgo.reset();
    _alterEgoDamageHook = 0;
}

void AlterEgoAbility::OnDamageTaken(int /*damage*/) {
    const PawnHandler* pawn = Pawn();
    // The remaining hit points decide, not the damage amount, so a hit the summoner survives
    // leaves the alter ego standing.
    if (pawn != nullptr && pawn->HP() <= 0) {
        RemoveAlterEgo();
    }
}

void AlterEgoAbility::OnAlterEgoHit(int /*damage*/) {
    const PawnHandler* alterEgo = _currentAlterEgo.get();
    if (alterEgo != nullptr && alterEgo->HP() <= 0) {
        RemoveAlterEgo();
    }
}

void AlterEgoAbility::RemoveAlterEgo() {
    PawnHandler* alterEgo = _currentAlterEgo.get();
    if (alterEgo == nullptr) {
        return;
    }
    _despawnAlterEgoSFX.Post(alterEgo->gameObject());
    // Listener and reference are cleared before SetHP(0), so that anything the setter sets off
    // finds no current alter ego and cannot enter this method a second time. The local pointer
    // keeps the pawn reachable for that last call.
    UnsubscribeAlterEgo();
    _currentAlterEgo.reset();
    alterEgo->SetHP(0);
}

} // namespace virel
