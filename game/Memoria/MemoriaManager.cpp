/*
 * Turns match events into memoria effects. Start subscribes to team, board and match events, and
 * the handlers pass the pawns concerned to CheckMemoria, which compares the trigger with the one
 * on the owner's ActiveMemoria. A match starts FireMemoria, or joins a queue while another firing
 * runs, so firings go one at a time in order of arrival while the board is held. FireMemoria picks
 * and filters targets and applies a pawn or tile action; ServeQueueOrFinish then starts the next
 * entry or releases the board. Pawns are held by handle, since they can be destroyed between
 * steps.
 */
#include "game/Memoria/MemoriaManager.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/KnockBackDisarmAbility.h"
#include "game/Core/Abilities/IDeflectBallHit.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MemoriaManager);

namespace {

// The quaternion constructor takes w first, so this is the identity.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
// Above this many resting balls the idle pawn's trait would flood the board.
constexpr int kAdvanceYogiMaxBallCount = 6;

// Handles taken before any firing runs: a knock-out during the loop must not leave a dangling entry.
std::vector<engine::Ref<PawnHandler>> Handles(const std::vector<PawnHandler*>& pawns) {
    return std::vector<engine::Ref<PawnHandler>>(pawns.begin(), pawns.end());
}

// This lookup and the two below give null when the service is not registered, so callers test the
// result each time they ask.
BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}
TeamManager* Teams() {
    return kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
}
MatchManager* Match() {
    return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
}

// Tile y becomes world z and the height is 0: tile (3, 5) stands at (3, 0, 5).
glm::vec3 TileWorld(TilePos tile) { return {static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)}; }

// Both pointers must be non-null; the filters test them before calling.
bool SameTeam(const PawnHandler* a, const PawnHandler* b) { return a->PawnTeam == b->PawnTeam; }

} // namespace

// ---- Set-up --------------------------------------------------------------------------------------

void MemoriaManager::Serialize(engine::Archive& archive) { archive.Field("_definitions", _definitionsAsset); }

void MemoriaManager::Start() {
    // A table already given through SetMemoriaDefinitions wins over the asset, which is loaded
    // only when none is set.
    if (!_definitions && !_definitionsAsset.empty()) {
        _definitions = virel::MemoriaDefinitions::Load(_definitionsAsset);
    }
    _memoriaQueue.clear();
    Subscribe();
}

// A firing cut off here never reaches ServeQueueOrFinish, so its clean-up is done in its place.
// With the active flag left set, every later trigger would queue behind a firing that cannot end.
// The event subscriptions stay until OnDestroy; CheckMemoria turns triggers away while the
// component is disabled.
void MemoriaManager::OnDisable() {
    if (_fireMemoriaRoutineActive) {
        _memoriaQueue.clear();
        _fireMemoriaRoutineActive = false;
        ReleaseBoard(nullptr);
    }
}

// The handlers capture this object, so they must be gone from the events before it is destroyed.
void MemoriaManager::OnDestroy() {
    Unsubscribe();
    Service<MemoriaManager>::OnDestroy();
}

// The manager's own table comes first and the team manager's is the fallback. The result is null
// when neither exists, so ApplyPawnAction tests it before reading a buff name.
const virel::MemoriaDefinitions* MemoriaManager::MemoriaDefinitions() const {
    if (_definitions) {
        return _definitions.get();
    }
    const TeamManager* teams = Teams();
    return teams != nullptr ? teams->MemoriaDefinitions() : nullptr;
}

void MemoriaManager::SetMemoriaDefinitions(std::shared_ptr<virel::MemoriaDefinitions> definitions) {
    _definitions = std::move(definitions);
}

// Unsubscribing first keeps a second call from registering each handler twice, which would fire a
// memoria twice for one event. The instances subscribed to are remembered, so Unsubscribe works on
// those same objects even if the service has been replaced since. A service that is absent at this
// moment is skipped, while the two static events are always subscribed.
void MemoriaManager::Subscribe() {
    Unsubscribe();
    if (TeamManager* teams = Teams()) {
        _teams = teams;
        teams->OnPawnKOComplete.Add(this, [this](PawnHandler* pawn) { OnPawnKOComplete(pawn); });
    }
    if (BoardManager* board = Board()) {
        _board = board;
        board->OnPawnDamaged.Add(this, [this](PawnHandler* pawn, int damage) { OnPawnDamaged(pawn, damage); });
        board->OnPawnRecievedPass.Add(
            this, [this](PawnHandler* thrower, PawnHandler* target) { OnPawnRecievedPass(thrower, target); });
        board->OnPawnMoved.Add(this, [this](PawnHandler* pawn, bool teleported) { OnPawnMoved(pawn, teleported); });
        board->OnMovementOnBoardInProgress.Add(this, [this](bool started) { OnMovementOnBoard(started); });
    }
    PawnHandler::OnBallGained.Add(this, [this](PawnHandler* pawn) { OnPawnGainedBall(pawn); });
    if (MatchManager* match = Match()) {
        _match = match;
        match->OnTeamTurnStarted.Add(this, [this](Team team, bool discretely, bool loadingSaveGame) {
            OnTeamTurnStarted(team, discretely, loadingSaveGame);
        });
        match->OnTeamTurnPreEnd.Add(this, [this](Team team) { OnTeamTurnPreEnd(team); });
    }
    MatchManager::OnMatchStarted.Add(this, [this](bool isNewMatch) { HandleMatchStarted(isNewMatch); });
    _subscribed = true;
}

void MemoriaManager::Unsubscribe() {
    if (!_subscribed) {
        return;
    }
    // The remembered handle is empty once its object is destroyed, and there is then nothing to
    // remove.
    if (TeamManager* teams = _teams.get()) {
        teams->OnPawnKOComplete.RemoveAll(this);
    }
    if (BoardManager* board = _board.get()) {
        board->OnPawnDamaged.RemoveAll(this);
        board->OnPawnRecievedPass.RemoveAll(this);
        board->OnPawnMoved.RemoveAll(this);
        board->OnMovementOnBoardInProgress.RemoveAll(this);
    }
    PawnHandler::OnBallGained.RemoveAll(this);
    if (MatchManager* match = _match.get()) {
        match->OnTeamTurnStarted.RemoveAll(this);
        match->OnTeamTurnPreEnd.RemoveAll(this);
    }
    MatchManager::OnMatchStarted.RemoveAll(this);
    _teams.reset();
    _board.reset();
    _match.reset();
    _subscribed = false;
}

// ---- Event handlers ------------------------------------------------------------------------------

void MemoriaManager::HandleMatchStarted(bool isNewMatch) {
    TeamManager* teams = Teams();
    // Match-start memorias belong to a new match only; one that is resumed passes false and fires
    // none.
    if (!isNewMatch || teams == nullptr) {
        return;
    }
    const std::vector<engine::Ref<PawnHandler>> pawns = Handles(teams->GetAllActivePawns());
    for (const engine::Ref<PawnHandler>& pawn : pawns) {
        // A pawn destroyed since the list was taken comes through as null, which CheckMemoria
        // turns away, so the loop needs no test of its own.
        CheckMemoria(TriggerTypes::MatchStart, pawn.get(), nullptr);
    }
}

void MemoriaManager::OnTeamTurnStarted(Team team, bool /*discretely*/, bool loadingSaveGame) {
    TeamManager* teams = Teams();
    // Loading a save raises the turn start again, and the turn-start memorias must not fire for
    // it.
    if (loadingSaveGame || teams == nullptr) {
        return;
    }
    const std::vector<engine::Ref<PawnHandler>> pawns = Handles(teams->GetTeamList(team));
    for (const engine::Ref<PawnHandler>& pawn : pawns) {
        if (!pawn) {
            continue;
        }
        CheckMemoria(TriggerTypes::TurnStart, pawn.get(), nullptr);
        // A memoria has a single TriggerType, so the general check and the narrower ones beside it
        // are alternatives: while the pawn keeps the same memoria, at most one of them matches.
        CheckMemoria(pawn->IsHoldingBall() ? TriggerTypes::TurnStart_WithBall : TriggerTypes::TurnStart_WithoutBall,
                     pawn.get(), nullptr);
        if (pawn->HP() == pawn->MaxHP()) {
            CheckMemoria(TriggerTypes::TurnStart_FullHP, pawn.get(), nullptr);
        }
    }
    // The size is that of the list taken before the loop, so this counts who was on the team when
    // the turn began, whatever the firings above did.
    if (pawns.size() == 1 && pawns.front()) {
        CheckMemoria(TriggerTypes::TurnStart_LastPersonInTeam, pawns.front().get(), nullptr);
    }
}

void MemoriaManager::OnTeamTurnPreEnd(Team team) {
    TeamManager* teams = Teams();
    if (teams == nullptr) {
        return;
    }
    const std::vector<engine::Ref<PawnHandler>> pawns = Handles(teams->GetTeamList(team));
    for (const engine::Ref<PawnHandler>& pawn : pawns) {
        if (!pawn) {
            continue;
        }
        const BoardManager* board = Board();
        const CharacterDefAsset* character = pawn->CharacterDefinition();
        // Idle all turn (full action points) and empty-handed, on a board not yet crowded with balls.
        if (pawn->ActiveMemoria != nullptr && pawn->ActiveMemoria->Type == MemoriaTypes::AdvanceYogi &&
            board != nullptr && board->BallCount() <= kAdvanceYogiMaxBallCount && !pawn->IsHoldingBall() &&
            character != nullptr && pawn->AP() == character->AP) {
            CheckMemoria(TriggerTypes::AdvanceYogiTrigger, pawn.get(), nullptr);
            // The idle trigger replaces the turn-end checks for this pawn. With 6 balls on the
            // board it is still raised; with 7 the condition fails and the pawn goes through the
            // ordinary turn-end checks instead.
            continue;
        }
        CheckMemoria(TriggerTypes::TurnEnd, pawn.get(), nullptr);
        CheckMemoria(pawn->IsHoldingBall() ? TriggerTypes::TurnEnd_WithBall : TriggerTypes::TurnEnd_WithoutBall,
                     pawn.get(), nullptr);
    }
}

// The double-hit and double-knock-out counts cover one movement. They are cleared on each report,
// whatever its flag says, so hits from separate actions never add up.
void MemoriaManager::OnMovementOnBoard(bool /*started*/) {
    _numberOfPawnsKOed = 0;
    _numberOfPawnsHit = 0;
}

void MemoriaManager::OnPawnRecievedPass(PawnHandler* thrower, PawnHandler* target) {
    engine::Ref<PawnHandler> receiver(target);
    CheckMemoria(TriggerTypes::Pass, thrower, target);
    CheckMemoria(TriggerTypes::GetPassed, receiver.get(), thrower);
}

void MemoriaManager::OnPawnGainedBall(PawnHandler* pawn) { CheckMemoria(TriggerTypes::AnyBallGain, pawn, nullptr); }

void MemoriaManager::OnPawnMoved(PawnHandler* pawn, bool /*teleported*/) {
    CheckMemoria(TriggerTypes::AnyMove, pawn, nullptr);
}

// A surviving pawn is checked at once, while one at 0 HP is left to OnPawnKOComplete, which runs
// the same checks. Running them in both places would count one blow twice in the hit counter.
void MemoriaManager::OnPawnDamaged(PawnHandler* pawn, int /*damage*/) {
    if (pawn == nullptr) {
        return;
    }
    if (pawn->HP() > 0) {
        RunDamagedPawnChecks(pawn);
        return;
    }
    // The firing itself waits for the knock-out to complete; the sound belongs to the blow.
    if (pawn->ActiveMemoria != nullptr && pawn->ActiveMemoria->TriggerType == TriggerTypes::GotKOed) {
        pawn->ActiveMemoria->BeforeKnockoutSFX.Post(pawn->gameObject());
    }
}

void MemoriaManager::RunDamagedPawnChecks(PawnHandler* pawn) {
    const BoardManager* board = Board();
    engine::Ref<PawnHandler> damaged(pawn);
    // Without an acting character there is nobody to credit, so neither side's checks run and the
    // hit is not counted.
    engine::Ref<PawnHandler> acting(board != nullptr ? board->CurrentActionTakingCharacter() : nullptr);
    if (!damaged || !acting) {
        return;
    }
    CheckMemoria(TriggerTypes::GotHit, damaged.get(), acting.get());
    CheckMemoria(TriggerTypes::Hit, acting.get(), damaged.get());
    // The firings above may already have changed or removed the pawn, so the handle and its HP are
    // read afresh.
    if (damaged && damaged->HP() == 1) {
        CheckMemoria(TriggerTypes::ReducedTo1HP, damaged.get(), acting.get());
    }
    // The old value is compared before the increment: the first hit sees 0, the second sees 1 and
    // raises DoubleHit, and the third sees 2. It is therefore raised once per movement, on the
    // second hit.
    if (_numberOfPawnsHit++ == 1) {
        CheckMemoria(TriggerTypes::DoubleHit, acting.get(), damaged.get());
    }
    // Looked up again because the checks above may have run game code since the first lookup.
    board = Board();
    const DynamicBallHandler* ball = board != nullptr ? board->DynamicBallInstance() : nullptr;
    if (ball != nullptr && ball->BallBouncedFromWallLastFlight()) {
        CheckMemoria(TriggerTypes::BounceHit, acting.get(), damaged.get());
    }
}

void MemoriaManager::OnPawnKOComplete(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    engine::Ref<PawnHandler> knockedOut(pawn);
    // These are the hit checks that OnPawnDamaged put off. They come before the knock-out checks,
    // so a hit memoria is queued ahead of a knock-out one.
    RunDamagedPawnChecks(pawn);
    const BoardManager* board = Board();
    engine::Ref<PawnHandler> acting(board != nullptr ? board->CurrentActionTakingCharacter() : nullptr);
    // Checked before the test for an acting character, so the fallen pawn's memoria fires even
    // when nobody is acting. The other pawn is then null.
    CheckMemoria(TriggerTypes::GotKOed, knockedOut.get(), acting.get());
    if (!acting) {
        return;
    }
    CheckMemoria(TriggerTypes::KOEnemy, acting.get(), knockedOut.get());
    // Counts like the hit counter: only the second knock-out of a movement sees 1 and raises
    // DoubleKO.
    if (_numberOfPawnsKOed++ == 1) {
        CheckMemoria(TriggerTypes::DoubleKO, acting.get(), nullptr);
    }
}

// ---- Firing --------------------------------------------------------------------------------------

void MemoriaManager::CheckMemoria(TriggerTypes triggerType, PawnHandler* memoriaOwner,
                                  PawnHandler* otherPawnInvolved) {
    // Every trigger passes through here. Nothing fires before the match has finished its initial
    // set-up, and a null owner is accepted and ignored, which lets callers pass on handles that
    // may be empty.
    const MatchManager* match = Match();
    if (match == nullptr || !match->IsInitialSetupComplete || memoriaOwner == nullptr) {
        return;
    }
    const MemoriaDefinition* memoria = memoriaOwner->ActiveMemoria;
    if (memoria == nullptr || memoria->TriggerType != triggerType) {
        return;
    }
    // A disabled service runs no routines; a firing started now would hold the board for good.
    if (!isActiveAndEnabled()) {
        return;
    }
    const MemoriaQueueData entry{memoria, engine::Ref<PawnHandler>(memoriaOwner),
                                 engine::Ref<PawnHandler>(otherPawnInvolved)};
    // Only one firing runs at a time. A trigger raised while it runs, including one caused by the
    // firing itself, waits at the back of the queue.
    if (_fireMemoriaRoutineActive) {
        _memoriaQueue.push_back(entry);
        return;
    }
    // Set before the board is told and the routine is started, so a trigger raised from inside
    // either call is queued rather than starting a second firing.
    _fireMemoriaRoutineActive = true;
    if (BoardManager* board = Board()) {
        board->SetMemoriaInProgress(true, memoriaOwner);
        _holdingBoard = true;
    }
    // If the routine could not start, nothing will reach ServeQueueOrFinish, so the flag and the
    // board hold are undone here.
    if (!StartFiring(entry)) {
        _fireMemoriaRoutineActive = false;
        ReleaseBoard(memoriaOwner);
    }
}

// The handles go to the routine by value. They live in its frame and outlast the queue entry they
// came from.
bool MemoriaManager::StartFiring(const MemoriaQueueData& entry) {
    const engine::Coroutine firing =
        StartCoroutine(FireMemoria(entry.MemoriaToCheck, entry.MemoriaOwner, entry.OtherPawnInvolved));
    return firing.valid();
}

// Ends each firing. Say B and C wait behind A, and B's owner is destroyed meanwhile: when A ends,
// B is dropped and C starts, with the active flag and the board hold kept throughout. When C ends
// the queue is empty, so both are given up. The board is thus held once for the whole chain, not
// once per firing.
void MemoriaManager::ServeQueueOrFinish(PawnHandler* lastOwner) {
    while (!_memoriaQueue.empty()) {
        const MemoriaQueueData next = _memoriaQueue.front();
        _memoriaQueue.pop_front();
        // An owner destroyed while waiting has nothing left to fire.
        if (next.MemoriaToCheck == nullptr || !next.MemoriaOwner) {
            continue;
        }
        if (StartFiring(next)) {
            return;
        }
        // If one routine cannot start, the rest are dropped too. This ends the loop and lets the
        // board go instead of leaving it held.
        _memoriaQueue.clear();
    }
    _fireMemoriaRoutineActive = false;
    ReleaseBoard(lastOwner);
}

// Does nothing unless this manager holds the board, so repeated calls are harmless. The flag is
// cleared before the board is called, so a nested call cannot release the hold twice.
void MemoriaManager::ReleaseBoard(PawnHandler* owner) {
    if (!_holdingBoard) {
        return;
    }
    _holdingBoard = false;
    BoardManager* board = Board();
    // A board being torn down cannot run its stop check; its count goes with it.
    if (board != nullptr && board->isActiveAndEnabled()) {
        board->SetMemoriaInProgress(false, owner);
    }
}

engine::Routine MemoriaManager::FireMemoria(const MemoriaDefinition* memoriaToCheck,
                                            engine::Ref<PawnHandler> memoriaOwner,
                                            engine::Ref<PawnHandler> otherPawnInvolved) {
    const MemoriaDefinition* memoria = memoriaToCheck;
    engine::Ref<PawnHandler> owner = memoriaOwner;
    engine::Ref<PawnHandler> other = otherPawnInvolved;
    if (memoria != nullptr && owner) {
        OnMemoriaFired(memoria, owner.get(), other.get());
        ApplyVFX_Owner(*memoria, owner.get());
        const bool tileAction = IsTileAction(memoria->Action);
        // Each case must leave with break, never with co_return: the call after the switch serves
        // the queue, and skipping it would leave the board held and later triggers queued for
        // good.
        switch (memoria->Modification) {
            case TargetModification::MemoriaOwner:
            case TargetModification::OtherPawn: {
                const engine::Ref<PawnHandler> candidate =
                    memoria->Modification == TargetModification::MemoriaOwner ? owner : other;
                // A trigger without a second pawn, such as a turn start, leaves the other pawn
                // empty, so an action aimed at it ends here with no effect.
                if (!candidate) {
                    break;
                }
                co_await ServeCandidate(memoria, owner, candidate, tileAction);
                break;
            }
            case TargetModification::AdjacentToMemoriaOwner:
            case TargetModification::AdjacentToOther: {
                const engine::Ref<PawnHandler> centre =
                    memoria->Modification == TargetModification::AdjacentToMemoriaOwner ? owner : other;
                BoardManager* board = Board();
                if (!centre || board == nullptr) {
                    break;
                }
                const std::vector<TilePos> tiles = board->GetAdjacentTiles(centre->MapPos(), true);
                if (tileAction) {
                    for (const TilePos& tile : tiles) {
                        if (!owner) {
                            break;
                        }
                        if (CheckMemoriaFilter(*memoria, owner.get(), tile)) {
                            co_await ApplyTileAction(memoria, owner, tile);
                        }
                    }
                    break;
                }
                // The pawns are gathered before the first action runs. A knock-back moves pawns
                // while the loop waits, and reading the tiles as it goes could miss a pawn or
                // serve it again on another tile.
                std::vector<engine::Ref<PawnHandler>> pawns;
                for (const TilePos& tile : tiles) {
                    if (PawnHandler* standing = board->GetPawnOnMapPos(tile)) {
                        pawns.emplace_back(standing);
                    }
                }
                for (const engine::Ref<PawnHandler>& pawn : pawns) {
                    // The filters compare teams with the owner, so once it is destroyed the
                    // remaining targets are dropped. A missing target is merely passed over.
                    if (!owner) {
                        break;
                    }
                    if (pawn && CheckMemoriaFilter(*memoria, owner.get(), pawn.get())) {
                        co_await ApplyPawnAction(memoria, owner, pawn);
                    }
                }
                break;
            }
            case TargetModification::EveryOneExceptYou:
            case TargetModification::EveryoneIncludingYou: {
                TeamManager* teams = Teams();
                if (teams == nullptr) {
                    break;
                }
                const bool skipOwner = memoria->Modification == TargetModification::EveryOneExceptYou;
                // The team manager's list can change while an action is awaited, so the loop below
                // walks handles copied from it.
                std::vector<engine::Ref<PawnHandler>> pawns;
                for (PawnHandler* pawn : teams->GetAllActivePawns()) {
                    if (!skipOwner || pawn != owner.get()) {
                        pawns.emplace_back(pawn);
                    }
                }
                for (const engine::Ref<PawnHandler>& pawn : pawns) {
                    if (!owner) {
                        break;
                    }
                    if (!pawn) {
                        continue;
                    }
                    co_await ServeCandidate(memoria, owner, pawn, tileAction);
                }
                break;
            }
            default:
                VirelLog::Error("FireMemoria called with undefined target modification : " +
                                ToString(memoria->Modification));
                break;
        }
    }
    ServeQueueOrFinish(owner.get());
}

engine::Routine MemoriaManager::ServeCandidate(const MemoriaDefinition* memoria, engine::Ref<PawnHandler> owner,
                                               engine::Ref<PawnHandler> candidate, bool tileAction) {
    if (!owner || !candidate) {
        co_return;
    }
    if (tileAction) {
        // The tile is read when the candidate's turn comes, not when the targets were gathered, so
        // a pawn moved by an earlier step is served where it stands now.
        const TilePos tile = candidate->MapPos();
        if (CheckMemoriaFilter(*memoria, owner.get(), tile)) {
            co_await ApplyTileAction(memoria, owner, tile);
        }
    } else if (CheckMemoriaFilter(*memoria, owner.get(), candidate.get())) {
        co_await ApplyPawnAction(memoria, owner, candidate);
    }
}

// ---- Filters -------------------------------------------------------------------------------------

bool MemoriaManager::CheckMemoriaFilter(const MemoriaDefinition& memoria, const PawnHandler* memoriaOwner,
                                        const PawnHandler* candidate) const {
    switch (memoria.Filter) {
        case TargetFilter::EveryPawn:
            return candidate != nullptr;
        case TargetFilter::Ally:
            return candidate != nullptr && memoriaOwner != nullptr && SameTeam(candidate, memoriaOwner);
        case TargetFilter::Enemy:
            return candidate != nullptr && memoriaOwner != nullptr && !SameTeam(candidate, memoriaOwner);
        // A pawn is never an empty tile, so this filter suits tile actions only; the tile version
        // below gives it its meaning.
        case TargetFilter::EmptyTiles:
            return false;
        case TargetFilter::NoFilter:
            return true;
    }
    VirelLog::Error("CheckMemoriaFilter called with undefined filter : " + ToString(memoria.Filter));
    return false;
}

bool MemoriaManager::CheckMemoriaFilter(const MemoriaDefinition& memoria, const PawnHandler* memoriaOwner,
                                        TilePos tile) const {
    const BoardManager* board = Board();
    const bool onBoard = tile.x >= 0 && tile.x < BoardManager::BOARD_SIZE && tile.y >= 0 &&
                         tile.y < BoardManager::BOARD_SIZE;
    // A tile off the board reads as having no pawn, so tile (-1, 3) passes EmptyTiles and
    // NoFilter. The range test in ApplyTileAction is what stops it from being used.
    const PawnHandler* standing = board != nullptr && onBoard ? board->GetPawnOnMapPos(tile) : nullptr;
    switch (memoria.Filter) {
        case TargetFilter::EveryPawn:
            return standing != nullptr;
        case TargetFilter::Ally:
            return standing != nullptr && memoriaOwner != nullptr && SameTeam(standing, memoriaOwner);
        case TargetFilter::Enemy:
            return standing != nullptr && memoriaOwner != nullptr && !SameTeam(standing, memoriaOwner);
        case TargetFilter::EmptyTiles:
            return standing == nullptr;
        case TargetFilter::NoFilter:
            return true;
    }
    VirelLog::Error("CheckMemoriaFilter called with undefined filter : " + ToString(memoria.Filter));
    return false;
}

// ---- Actions -------------------------------------------------------------------------------------
// Board routines run on the board and are waited for from here, so a firing cut short never
// leaves the board's own movement bracket open.

bool MemoriaManager::IsTileAction(ActionTypes action) {
    // Depends on the order of the enum: the tile actions must stay together, from
    // TeleportStaticBallToMe to HealTile. One added outside that range would go to ApplyPawnAction
    // and only log an error.
    const int value = static_cast<int>(action);
    return value >= static_cast<int>(ActionTypes::TeleportStaticBallToMe) &&
           value <= static_cast<int>(ActionTypes::HealTile);
}

engine::Routine MemoriaManager::ApplyPawnAction(const MemoriaDefinition* memoria,
                                                engine::Ref<PawnHandler> memoriaOwner,
                                                engine::Ref<PawnHandler> target) {
    // The target may have been knocked out or destroyed by an earlier step of the same firing, so
    // it is tested again here.
    if (memoria == nullptr || !target || target->HP() <= 0) {
        co_return;
    }
    // Tested before the sound and the effect, so a pawn with no ball to lose shows no sign of a
    // disarm.
    if (memoria->Action == ActionTypes::Disarm && !target->IsHoldingBall()) {
        co_return;
    }
    memoria->SFX.Post(target->gameObject());
    ApplyVFX_Target(*memoria, target->MapPos());
    const virel::MemoriaDefinitions* definitions = MemoriaDefinitions();
    switch (memoria->Action) {
        case ActionTypes::Shield:
            if (definitions == nullptr || definitions->DefenderBuff().empty()) {
                VirelLog::Error("The memoria table names no defender buff; " + ToString(memoria->Type) +
                                " gives no shield");
            } else {
                target->AddBuff(definitions->DefenderBuff());
            }
            break;
        case ActionTypes::Disarm:
            if (BoardManager* board = Board()) {
                board->DropBallOnTile(target.get(), board->GetClosestVacantTile(target->transform()->position()));
            }
            break;
        case ActionTypes::Knockback:
            // Waited for, so one push ends before the next target is served.
            co_await ApplyKnockBack(memoriaOwner, target);
            break;
        case ActionTypes::Heal:
            target->SetHP(target->HP() + 1);
            break;
        case ActionTypes::GainAP:
            target->SetAP(target->AP() + 1);
            break;
        case ActionTypes::Damage: {
            IDeflectBallHit* deflect = nullptr;
            // A successful deflection leaves the HP untouched. The sound and the target effect
            // have already played by then.
            if (target->TryGetAbilityComponent(deflect) && deflect != nullptr && deflect->TryDeflect()) {
                break;
            }
            // The setter, not the board's damage: a memoria's damage raises no damage triggers of its own.
            target->SetHP(target->HP() - 1);
            // The handle is tested again because losing the last HP may remove the pawn. From 1 HP
            // the target falls to 0 and the achievement is checked; from 2 HP it is not.
            if (target && target->HP() <= 0) {
                CheckRaverKOAchievement(memoriaOwner.get(), target.get());
            }
            break;
        }
        case ActionTypes::MovementSpeed:
            if (definitions == nullptr || definitions->MovementSpeedBuff().empty()) {
                VirelLog::Error("The memoria table names no movement speed buff; " + ToString(memoria->Type) +
                                " gives no speed");
            } else {
                target->AddBuff(definitions->MovementSpeedBuff());
            }
            break;
        default:
            VirelLog::Error("ApplyPawnAction was called with a non defined action " + ToString(memoria->Action));
            break;
    }
}

engine::Routine MemoriaManager::ApplyTileAction(const MemoriaDefinition* memoria,
                                                engine::Ref<PawnHandler> memoriaOwner, TilePos tile) {
    BoardManager* board = Board();
    const bool onBoard = tile.x >= 0 && tile.x < BoardManager::BOARD_SIZE && tile.y >= 0 &&
                         tile.y < BoardManager::BOARD_SIZE;
    if (memoria == nullptr || board == nullptr || !onBoard) {
        co_return;
    }
    // This and the tests below come before any sound or effect, so a refused action leaves no
    // trace on the board.
    if (board->GetBoardMovableStateForTile(tile) == BoardMovableState::StaticBlocked) {
        co_return;
    }
    const ActionTypes action = memoria->Action;
    // The ball travels to the owner's tile, so both a ball on this tile and a living owner are
    // needed.
    if (action == ActionTypes::TeleportStaticBallToMe && (board->GetBallOnMapPos(tile) == nullptr || !memoriaOwner)) {
        co_return;
    }
    if ((action == ActionTypes::SlowTrap || action == ActionTypes::DamageTrap) && CheckIfEnemyPawnExists(tile)) {
        co_return;
    }
    if (memoriaOwner) {
        memoria->SFX.Post(memoriaOwner->gameObject());
    }
    ApplyVFX_Target(*memoria, tile);
    switch (action) {
        case ActionTypes::TeleportStaticBallToMe:
            co_await board->StartCoroutine(
                board->TeleportStaticBallToTile(tile, memoriaOwner->MapPos(), memoriaOwner.get(), BallTween, false));
            break;
        case ActionTypes::SpawnBallInTile:
            // Waited for, so the board still reads as moving while a pawn on the tile picks the ball up.
            co_await board->StartCoroutine(board->SpawnBallMidMatchRoutine(tile));
            break;
        case ActionTypes::SlowTrap:
            board->AddSlowTrapToBoard(tile);
            break;
        case ActionTypes::DamageTrap:
            board->AddDamageTrapToBoard(tile);
            break;
        case ActionTypes::HealTile:
            // The given tile is only a starting point. The healing tile goes where the board finds
            // the closest vacant tile, so the action also works when aimed at a pawn's own tile.
            board->AddHealingTileToBoard(board->GetClosestVacantTile(BoardManager::GetWorldPosFromMapPos(tile)));
            break;
        default:
            VirelLog::Error("ApplyTileAction was called with a non defined action " + ToString(action));
            break;
    }
}

engine::Routine MemoriaManager::ApplyKnockBack(engine::Ref<PawnHandler> memoriaOwner,
                                               engine::Ref<PawnHandler> target) {
    BoardManager* board = Board();
    // A pawn cannot push itself: the direction below would be zero. Locked, immovable and
    // knocked-out targets stay where they are.
    if (board == nullptr || !memoriaOwner || !target || target->IsLocked() || target->Immovable() ||
        target == memoriaOwner || target->HP() <= 0) {
        co_return;
    }
    // Points from the owner to the target, so the push leads away: an owner at (2, 0, 3) and a
    // target at (4, 0, 3) give (2, 0, 0), a push along x.
    const glm::vec3 direction = target->transform()->position() - memoriaOwner->transform()->position();
    TilePos destination = target->MapPos();
    TilePos primary{0, 0};
    TilePos secondary{0, 0};
    TilePos third{0, 0};
    if (!KnockBackDisarmAbility::CalculatePushDestination(target->MapPos(), direction, destination, primary, secondary,
                                                          third, {})) {
        co_return;
    }
    // The primary, secondary and third tiles are filled in by the calculation, but only the
    // destination is used for the move.
    co_await board->StartCoroutine(board->CustomMovePawnToTile(target.get(), memoriaOwner.get(), destination, PushTween,
                                                               BoardManager::CustomUndoRule::IgnoreUndo, nullptr));
}

// Moves the ball at a constant speed in world units. The fraction is capped at 1, so a long frame
// cannot overshoot: over a distance of 4, a travelled value of 5 gives 1.25, cut to 1, which is
// exactly the end point. Equal end points skip the loop, and with it the division by zero.
engine::Routine MemoriaManager::BallTween(engine::Transform* ball, WorldPos from, WorldPos to) {
    engine::Ref<engine::GameObject> object(ball != nullptr ? ball->gameObject() : nullptr);
    const float total = glm::distance(from, to);
    float travelled = 0.0f;
    while (object && travelled < total) {
        travelled += kBallTweenSpeed * engine::Time::deltaTime();
        object->transform()->SetPosition(glm::mix(from, to, std::min(1.0f, travelled / total)));
        // Leaves on arrival, without waiting one more frame.
        if (travelled >= total) {
            break;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine MemoriaManager::PushTween(TilePos destination, PawnHandler* pawn) {
    engine::Ref<PawnHandler> mover(pawn);
    if (!mover) {
        co_return;
    }
    const glm::vec3 from = mover->transform()->position();
    const glm::vec3 to = TileWorld(destination);
    // The distance is counted in tiles from the pawn's map position, so it must be read before the
    // board records the new one. From (2, 3) to (4, 3) it is 2; after travelling 1 the fraction is
    // 0.5 and the pawn stands at x = 3.
    const float tiles = glm::length(glm::vec2(destination - mover->MapPos()));
    float travelled = 0.0f;
    while (mover && travelled < tiles) {
        travelled += kPushTweenSpeed * engine::Time::deltaTime();
        mover->transform()->SetPosition(glm::mix(from, to, std::min(1.0f, travelled / tiles)));
        if (travelled >= tiles) {
            break;
        }
        co_await engine::NextFrame{};
    }
    // Places the pawn exactly on the tile even when the distance was 0 and the loop never ran. The
    // handle is tested because the pawn may have been destroyed during a wait.
    if (mover) {
        mover->transform()->SetPosition(to);
    }
}

// ---- Helpers -------------------------------------------------------------------------------------

bool MemoriaManager::CheckIfEnemyPawnExists(TilePos tile) const {
    const BoardManager* board = Board();
    if (board == nullptr || tile.x < 0 || tile.x >= BoardManager::BOARD_SIZE || tile.y < 0 ||
        tile.y >= BoardManager::BOARD_SIZE) {
        return false;
    }
    for (const engine::Ref<MapItemBase>& item : board->GetDynamicItemsOnPos(tile)) {
        // The cast gives null for an empty handle and for items that are not pawns, so both are
        // passed over. A pawn at 0 HP does not count as standing there.
        const auto* pawn = dynamic_cast<const PawnHandler*>(item.get());
        if (pawn != nullptr && pawn->PawnTeam == Team::Team2 && pawn->HP() > 0) {
            return true;
        }
    }
    return false;
}

void MemoriaManager::ApplyVFX_Owner(const MemoriaDefinition& memoria, const PawnHandler* memoriaOwner) {
    if (memoria.VFXOwner.empty() || memoriaOwner == nullptr) {
        return;
    }
    // Placed from the map tile, not from the pawn's transform, so a pawn caught in mid-move shows
    // the effect on the tile it occupies on the map.
    engine::Templates::Instantiate(memoria.VFXOwner, TileWorld(memoriaOwner->MapPos()) + memoria.VfxOffset,
                                   kNoRotation);
}

// Needs only a tile, so it also serves tile actions with no pawn present. An empty template name
// means the memoria has no target effect.
void MemoriaManager::ApplyVFX_Target(const MemoriaDefinition& memoria, TilePos tile) {
    if (memoria.VFXTarget.empty()) {
        return;
    }
    engine::Templates::Instantiate(memoria.VFXTarget, TileWorld(tile) + memoria.VfxOffset, kNoRotation);
}

void MemoriaManager::CheckRaverKOAchievement(const PawnHandler* source, const PawnHandler* target) {
    // The source is null when the memoria's owner was destroyed before the damage landed, and
    // nothing is reported then.
    if (!kestrel::Service<AchievementsManager>::IsValid() || source == nullptr || target == nullptr) {
        return;
    }
    if (source->CharacterType == CharacterTypes::RaverPub && target->PawnTeam == Team::Team2) {
        kestrel::Service<AchievementsManager>::Instance()->ReportAchievement(AchievementId::RaverPubKO);
    }
}

} // namespace virel
