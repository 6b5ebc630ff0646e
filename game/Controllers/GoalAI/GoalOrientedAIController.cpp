/*
 * Plays one team's turn as a chain of nested coroutines. The match's turn-start event launches
 * HandleTurn, which passes initiative groups one after another to ActionPawns, which awaits
 * PlanAndPlay for the pawn at the front until that pawn is skipped or spent.
 * _currentInitiativeQueue is the shared state between them: ActionPawns pops from it, while Skip
 * and the gift and summon handlers append to it. Awake has to run first, because planning works
 * with raw pointers into the action registry it builds. _turnRunning and the two subscription
 * flags let a turn be torn down from several places without doing it twice.
 */
#include "game/Controllers/GoalAI/GoalOrientedAIController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "game/Controllers/GoalAI/AIActivateAbilityAction.h"
#include "game/Controllers/GoalAI/AIChargeBallAbilityAction.h"
#include "game/Controllers/GoalAI/AIHelpers.h"
#include "game/Controllers/GoalAI/AIMeleeAttackAction.h"
#include "game/Controllers/GoalAI/AIMoveAction.h"
#include "game/Controllers/GoalAI/AIPrimedShotAbilityAction.h"
#include "game/Controllers/GoalAI/AITargetTileAbilityAction.h"
#include "game/Controllers/GoalAI/AIThrowAction.h"
#include "game/Controllers/GoalAI/EndStateEnumeration.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "game/HelperClasses/DeterministicRNG.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GoalOrientedAIController);

namespace {

std::string KindName(AIActionTypes type) {
    switch (type) {
        case AIActionTypes::None:
            return "None";
        case AIActionTypes::Move:
            return "Move";
        case AIActionTypes::Throw:
            return "Throw";
        case AIActionTypes::Melee:
            return "Melee";
        case AIActionTypes::TargetTileAbility:
            return "TargetTileAbility";
        case AIActionTypes::PrimedThrowAbility:
            return "PrimedThrowAbility";
        case AIActionTypes::ActivateAbility:
            return "ActivateAbility";
        case AIActionTypes::ChargeBall:
            return "ChargeBall";
    }
    // A value outside the named cases is logged as its number.
    return std::to_string(static_cast<int>(type));
}

// False means only that the value was no object. Fields that fail to read are logged but still
// give true, so a partly read record is used.
bool ReadGoals(const engine::Json& json, Goals& goals, const std::string& where) {
    std::string error;
    if (!json.is_object()) {
        VirelLog::Error(where + ": goals must be an object; the defaults are used");
        return false;
    }
    if (!engine::FromJsonValueOverwrite(json, goals, &error)) {
        VirelLog::Error(where + ": " + error + "; those fields keep their defaults");
    }
    return true;
}

// Both near 0, or apart by less than a millionth of the larger magnitude.
bool ApproximatelyEqual(float a, float b) {
    // Two zeros have to be caught here: their scale is 0, and the strict comparison below would
    // ask whether 0 < 0. For other values the tolerance grows with size: 1000.0 and 1000.0005
    // count as equal because 0.0005 is under 0.001.
    if (a == b) {
        return true;
    }
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) < 1e-6f * scale;
}

// Gives the largest int when the pawn has no range, is locked or can reach no ball, which sorts it
// behind pawns that can reach one.
int ActionPointsToClosestBall(PawnHandler* pawn, const std::vector<TilePos>& balls) {
    int best = std::numeric_limits<int>::max();
    if (pawn->MovementRange == 0 || pawn->IsLocked()) {
        return best;
    }
    for (const TilePos& ball : balls) {
        int distance = 0;
        if (Pathfinding::TryCalculateDistance(pawn->MapPos(), ball, pawn->PawnTeam, distance, false)) {
            // Division rounded up: with a range of 3, a distance of 3 gives 2 / 3 + 1 = 1 point
            // and a distance of 4 gives 3 / 3 + 1 = 2.
            best = std::min(best, (distance - 1) / pawn->MovementRange + 1);
        }
    }
    return best;
}

} // namespace

namespace {

// Adds a count of 0 on first use. The returned reference lasts only until the next new pawn is
// added to the same vector, so use it at once. Pawns are compared by address and never
// dereferenced.
int& CountOf(std::vector<std::pair<PawnHandler*, int>>& counts, PawnHandler* pawn) {
    for (auto& [key, count] : counts) {
        if (key == pawn) {
            return count;
        }
    }
    counts.emplace_back(pawn, 0);
    return counts.back().second;
}

} // namespace

int& GoalOrientedAIController::GroupRun::AbilitiesUsed(PawnHandler* pawn) {
    return CountOf(abilitiesUsedThisTurnCounts, pawn);
}

int& GoalOrientedAIController::GroupRun::ActionsPlayed(PawnHandler* pawn) {
    return CountOf(actionsPlayedThisTurnCounts, pawn);
}

void GoalOrientedAIController::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        engine::Json& out = *archive.output();
        out["_teamToControl"] = static_cast<int>(_teamToControl);
        // A table that came from an asset is written back as the asset's name, so saving does not
        // turn the reference into an inline copy.
        if (!_characterGoalsAsset.empty()) {
            out["_characterGoals"] = _characterGoalsAsset;
        } else {
            engine::Json table = engine::Json::object();
            for (const auto& [type, goals] : _characterGoals) {
                table[ToString(type)] = engine::ToJsonValue(goals);
            }
            out["_characterGoals"] = table;
        }
        out["_fallbackGoal"] = engine::ToJsonValue(_fallbackGoal);
        return;
    }
    // A key that is missing from the input leaves its member as it was.
    const engine::Json* fields = archive.input();
    if (fields == nullptr || !fields->is_object()) {
        return;
    }
    if (auto it = fields->find("_teamToControl"); it != fields->end()) {
        if (const std::optional<int> team = engine::JsonInteger<int>(*it); team && IsKnownTeam(*team)) {
            _teamToControl = static_cast<Team>(*team);
        } else {
            VirelLog::Error(archive.context() + ": '_teamToControl' is not a team (0 or 1); it stays " +
                            ToString(_teamToControl));
        }
    }
    if (auto it = fields->find("_fallbackGoal"); it != fields->end()) {
        // Read into a fresh record, so a field that fails to read takes the struct's default and
        // not the value of the earlier fallback.
        Goals fallback;
        if (ReadGoals(*it, fallback, archive.context() + ": '_fallbackGoal'")) {
            _fallbackGoal = fallback;
        }
    }
    auto it = fields->find("_characterGoals");
    if (it == fields->end()) {
        return;
    }
    std::optional<engine::Json> document;
    std::string where = archive.context() + ": '_characterGoals'";
    if (it->is_string()) {
        // Stored before the load is tried, so the name is still written back when the asset could
        // not be read.
        _characterGoalsAsset = it->get<std::string>();
        document = engine::Resources::LoadJson(_characterGoalsAsset);
        where += " (" + _characterGoalsAsset + ")";
        if (!document) {
            VirelLog::Error(where + " could not be read; every pawn plans with the fallback goals");
            return;
        }
    } else {
        _characterGoalsAsset.clear();
        document = *it;
    }
    if (!document->is_object()) {
        VirelLog::Error(where + " must map character types to goals; every pawn plans with the fallback goals");
        return;
    }
    // Filled apart and moved in at the end, so the new table replaces the old one whole instead of
    // merging with it. Bad entries are left out one by one; if two keys name the same type, the
    // one visited later wins.
    CharacterGoals table;
    for (const auto& [key, value] : document->items()) {
        const std::optional<CharacterTypes> type = ParseCharacterType(key);
        if (!type) {
            VirelLog::Error(where + ": '" + key + "' is not a character type; the entry is left out");
            continue;
        }
        Goals goals;
        if (ReadGoals(value, goals, where + "['" + key + "']")) {
            table[*type] = goals;
        }
    }
    _characterGoals = std::move(table);
}

void GoalOrientedAIController::Awake() {
    // Built before the match manager is looked up, so the registry exists even when the controller
    // will not play.
    BuildActionRegistry();
    if (!kestrel::Service<MatchManager>::IsValid()) {
        VirelLog::Error("GoalOrientedAIController found no match manager; it will not play");
        return;
    }
    MatchManager* match = kestrel::Service<MatchManager>::Instance();
    // Held as a handle so that OnDestroy can tell whether the match still exists before removing
    // the handlers from it.
    _matchManager = engine::Ref<engine::Component>(match);
    match->OnTeamTurnStarted.Add(this, [this](Team team, bool discretely, bool loading) {
        TeamTurnStarted(team, discretely, loading);
    });
    // A turn ended by someone else (a script, a forced turn) must not be played on into the next one.
    match->OnTeamTurnEnded.Add(this, [this](Team team) {
        if (team == _teamToControl) {
            StopTurn();
        }
    });
    _subscribedToMatch = true;
}

void GoalOrientedAIController::OnDisable() {
    // A turn routine stops with the component; its gift and summon handlers go with it.
    UnsubscribeTurnEvents();
    // Done by hand and not through StopTurn, which would also stop the coroutine. With
    // _turnRunning cleared, a StopTurn after enabling again returns early instead of stopping the
    // old routine.
    _currentInitiativeQueue.clear();
    _turnRunning = false;
}

void GoalOrientedAIController::OnDestroy() {
    UnsubscribeTurnEvents();
    // The match usually goes with this scene, but a controller removed alone must not stay subscribed.
    if (_subscribedToMatch && _matchManager) {
        auto* match = static_cast<MatchManager*>(_matchManager.get());
        match->OnTeamTurnStarted.RemoveAll(this);
        match->OnTeamTurnEnded.RemoveAll(this);
    }
    _subscribedToMatch = false;
}

void GoalOrientedAIController::BuildActionRegistry() {
    // Destroys the old actions, so pointers left in _actionsICanTake are stale until the next
    // planning fills it again.
    _actionDictionary.clear();
    // The order in which kinds are tried, and so the order of equal candidates.
    _actionDictionary.push_back(std::make_unique<AIActivateAbilityAction>());
    _actionDictionary.push_back(std::make_unique<AIChargeBallAbilityAction>());
    _actionDictionary.push_back(std::make_unique<AIMeleeAttackAction>());
    _actionDictionary.push_back(std::make_unique<AIPrimedShotAbilityAction>());
    _actionDictionary.push_back(std::make_unique<AITargetTileAbilityAction>());
    _actionDictionary.push_back(std::make_unique<AIMoveAction>());
    _actionDictionary.push_back(std::make_unique<AIThrowAction>());
}

const AIActionBase* GoalOrientedAIController::FindAction(AIActionTypes type) const {
    for (const auto& action : _actionDictionary) {
        if (action->ActionType() == type) {
            return action.get();
        }
    }
    return nullptr;
}

// The reference points into the table or at the fallback record and does not survive a replaced
// table; PlanAndPlay therefore copies it before it suspends.
const Goals& GoalOrientedAIController::GoalsFor(CharacterTypes type) const {
    auto it = _characterGoals.find(type);
    return it != _characterGoals.end() ? it->second : _fallbackGoal;
}

// The fallback's own Initiative is not consulted: with a fallback Initiative of 5, a type without
// an entry still lands in group 0.
int GoalOrientedAIController::InitiativeOf(CharacterTypes type) const {
    auto it = _characterGoals.find(type);
    return it != _characterGoals.end() ? it->second.Initiative : 0;
}

void GoalOrientedAIController::TeamTurnStarted(Team team, bool discretely, bool loadingSaveGame) {
    (void)discretely;
    (void)loadingSaveGame;
    if (team != _teamToControl || !isActiveAndEnabled()) {
        return;
    }
    // A new turn replaces one whose end this controller did not make.
    StopTurn();
    _turnRunning = true;
    _turnRoutine = StartCoroutine(HandleTurn());
}

// Does nothing between turns, so it can be called both when a turn starts and when one ends.
void GoalOrientedAIController::StopTurn() {
    if (!_turnRunning) {
        return;
    }
    StopCoroutine(_turnRoutine);
    UnsubscribeTurnEvents();
    _currentInitiativeQueue.clear();
    _turnRunning = false;
}

void GoalOrientedAIController::SubscribeTurnEvents() {
    if (_subscribedToTurnEvents) {
        return;
    }
    AbilityEvents::APGifted.Add(this, [this](PawnHandler* giver, PawnHandler* receiver) { OnAPGifted(giver, receiver); });
    AbilityEvents::SummonedPawn.Add(this, [this](PawnHandler* pawn) { OnPawnSpawned(pawn); });
    _subscribedToTurnEvents = true;
}

void GoalOrientedAIController::UnsubscribeTurnEvents() {
    if (!_subscribedToTurnEvents) {
        return;
    }
    AbilityEvents::APGifted.RemoveAll(this);
    AbilityEvents::SummonedPawn.RemoveAll(this);
    _subscribedToTurnEvents = false;
}

engine::Routine GoalOrientedAIController::HandleTurn() {
    // The team list is read after this wait, so pawns that join or leave during it are accounted
    // for.
    co_await engine::WaitForSeconds{TURN_START_DELAY_SECONDS};

    SubscribeTurnEvents();
    // Cleared once per turn and not per group, so a pawn that acted in one group still counts as
    // having acted if a gift brings it back in a later one.
    _pawnsThatHaveDoneAnAction.clear();

    // Handles: a pawn of a later group may be removed while an earlier group acts.
    std::map<int, std::vector<engine::Ref<PawnHandler>>, std::greater<int>> groups;
    if (kestrel::Service<TeamManager>::IsValid()) {
        for (PawnHandler* pawn : kestrel::Service<TeamManager>::Instance()->GetTeamList(_teamToControl)) {
            // The map sorts its keys from high to low: initiatives 0, 5 and -1 are played as 5, 0,
            // -1.
            groups[InitiativeOf(pawn->CharacterType)].emplace_back(pawn);
        }
    }
    for (const auto& [initiative, members] : groups) {
        std::vector<PawnHandler*> pawns;
        for (const engine::Ref<PawnHandler>& member : members) {
            if (member) {
                pawns.push_back(member.get());
            }
        }
        // Ordered only when the group's turn comes, so the ranking sees balls and pawns where the
        // earlier groups left them.
        co_await ActionPawns(OrderPawnsByHeuristic(pawns));
    }

    UnsubscribeTurnEvents();
    _currentInitiativeQueue.clear();
    // Must be false before EndTurn. The turn-ended handler calls StopTurn, which would otherwise
    // stop this very coroutine while it is still running.
    _turnRunning = false;
    if (kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->EndTurn(_teamToControl);
    }
}

std::deque<engine::Ref<PawnHandler>> GoalOrientedAIController::OrderPawnsByHeuristic(
    const std::vector<PawnHandler*>& pawns) const {
    std::vector<TilePos> balls;
    if (kestrel::Service<BoardManager>::IsValid()) {
        balls = kestrel::Service<BoardManager>::Instance()->GetTilesWithStaticBalls().ToList();
    }
    std::vector<std::pair<PawnHandler*, int>> ranked;
    ranked.reserve(pawns.size());
    for (PawnHandler* pawn : pawns) {
        // The cost is worked out once per pawn, before sorting, because it runs a path query per
        // ball and the comparison is called many times.
        ranked.emplace_back(pawn, ActionPointsToClosestBall(pawn, balls));
    }
    // Ball holders first, then the fewest action points to a ball; equal ranks keep list order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        const bool aHolds = a.first->IsHoldingBall();
        const bool bHolds = b.first->IsHoldingBall();
        if (aHolds != bHolds) {
            return aHolds;
        }
        // Two holders compare as equal whatever their costs. If A holds a ball and B, C and D need
        // 2, 1 and the largest int, the order is A, C, B, D.
        return !aHolds && a.second < b.second;
    });
    std::deque<engine::Ref<PawnHandler>> queue;
    for (const auto& [pawn, cost] : ranked) {
        queue.emplace_back(pawn);
    }
    return queue;
}

bool GoalOrientedAIController::IsQueued(const PawnHandler* pawn) const {
    return std::any_of(_currentInitiativeQueue.begin(), _currentInitiativeQueue.end(),
                       [pawn](const engine::Ref<PawnHandler>& queued) { return queued.get() == pawn; });
}

void GoalOrientedAIController::OnAPGifted(PawnHandler* giver, PawnHandler* receiver) {
    (void)giver;
    // A receiver still waiting will get its turn anyway. One that was already popped, perhaps
    // because it ran out of points, has to be appended or the gifted point would go unused.
    if (_turnRunning && receiver != nullptr && receiver->PawnTeam == _teamToControl && !IsQueued(receiver)) {
        _currentInitiativeQueue.emplace_back(receiver);
    }
}

void GoalOrientedAIController::OnPawnSpawned(PawnHandler* pawn) {
    // The groups were built when the turn began, so a pawn summoned since then can act this turn
    // only by joining the running queue.
    if (_turnRunning && pawn != nullptr && pawn->PawnTeam == _teamToControl && !IsQueued(pawn)) {
        _currentInitiativeQueue.emplace_back(pawn);
    }
}

void GoalOrientedAIController::GetPermittedActionsForPawn(PawnHandler* pawn, const Goals& goals,
                                                          int actionsUsedThisTurn,
                                                          std::vector<const AIActionBase*>& actions) const {
    actions.clear();
    const CharacterDefAsset* definition = pawn != nullptr ? pawn->CharacterDefinition() : nullptr;
    const int limit = definition != nullptr ? definition->AbilityUseLimitPerTurn : -1;
    // A limit of -1, also used when there is no definition, means unlimited. With a limit of 1 and
    // one ability used, the ability kinds are dropped and the other permitted kinds stay.
    const bool abilitiesSpent = limit != -1 && actionsUsedThisTurn >= limit;
    for (const auto& action : _actionDictionary) {
        const AIActionTypes type = action->ActionType();
        if (!goals.Permits(type)) {
            continue;
        }
        if (abilitiesSpent && AIHelpers::IsAbilityAction(type)) {
            continue;
        }
        actions.push_back(action.get());
    }
}

engine::Routine GoalOrientedAIController::ActionPawns(std::deque<engine::Ref<PawnHandler>> queue) {
    _currentInitiativeQueue = std::move(queue);
    // Fresh for each group, so the skip run and the counts start at zero; a skip in one group
    // cannot help to end the next.
    GroupRun run;
    auto concluded = [this] {
        if (!kestrel::Service<MatchManager>::IsValid()) {
            return true;
        }
        const MatchManager* match = kestrel::Service<MatchManager>::Instance();
        return match->CurrentState() == MatchManager::State::Concluded || match->CurrentActiveTeam() != _teamToControl;
    };
    while (!_currentInitiativeQueue.empty()) {
        if (concluded()) {
            // Pawns still queued are left there; the next group's run overwrites the queue, or
            // HandleTurn clears it.
            co_return;
        }
        engine::Ref<PawnHandler> pawn = _currentInitiativeQueue.front();
        _currentInitiativeQueue.pop_front();
        // Unlimited points never run out: the planning depth is the bound of a pawn's turn.
        while (pawn && pawn->AP() >= 1 && pawn->HP() >= 1 && !concluded() &&
               run.ActionsPlayed(pawn.get()) < MAX_PLANNING_DEPTH) {
            bool skipped = false;
            co_await PlanAndPlay(pawn, &run, &skipped);
            // A skipped pawn gives way to the next in the queue. Without a skip the same pawn
            // plans again at once, from the board its last action produced.
            if (skipped) {
                break;
            }
        }
    }
}

// The pawn goes to the back because another pawn's action may open something for it. With A and B
// queued, skipping A leaves [B, A] and 1 skip, below the size of 2; skipping B then leaves [A, B]
// and 2 skips, and the queue is cleared. A play in between sets the run back to 0.
void GoalOrientedAIController::Skip(PawnHandler* pawn, GroupRun& run) {
    _currentInitiativeQueue.emplace_back(pawn);
    run.consecutiveSkips += 1;
    if (run.consecutiveSkips >= static_cast<int>(_currentInitiativeQueue.size())) {
        // Every pawn of the group was skipped in a row: nobody has anything left to do.
        _currentInitiativeQueue.clear();
    }
}

std::vector<AIBoardState> GoalOrientedAIController::EnumerateEndStates(const std::vector<const AIActionBase*>& kinds,
                                                                       const AIBoardState& currentState, int index,
                                                                       int depth, bool preferAbility) {
    EndStateEnumeration walk(kinds, currentState, index, depth, preferAbility, MAX_ENUMERATED_END_STATES);
    // An unlimited budget finishes the walk in one call; PlanAndPlay runs the same kind of walk in
    // slices spread over frames.
    walk.Advance(std::numeric_limits<int>::max());
    _lastDistinctEndStates = static_cast<int>(walk.Distinct().size());
    _lastEnumerationCut = walk.WasCut();
    return walk.TakeDistinct();
}

engine::Routine GoalOrientedAIController::PlanAndPlay(engine::Ref<PawnHandler> pawnRef, GroupRun* run, bool* skipped) {
    // Good only until the next suspension, since the pawn can be removed while this coroutine
    // waits. After each wait pawnRef is checked before the pointer is dereferenced again.
    PawnHandler* pawn = pawnRef.get();
    // Nothing moves while a frame's share of the planning runs: its line questions are asked once.
    std::optional<ThrowHelper::MemoScope> lineMemo;
    lineMemo.emplace();
    const Goals goals = GoalsFor(pawn->CharacterType);
    if (goals.DontBlockBigShotScore != 0.0f) {
        CacheBigshotBlockingTiles();
    }
    CacheBonusTiles();

    // Refilled for every planning, because an ability played since the last one may have used up
    // the pawn's limit.
    GetPermittedActionsForPawn(pawn, goals, run->AbilitiesUsed(pawn), _actionsICanTake);

    AIBoardState currentState;
    currentState.PopulateFromBoard();
    int index = -1;
    for (std::size_t i = 0; i < currentState.PawnStates().size(); ++i) {
        if (currentState.PawnStates()[i].PawnInstance == pawn) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        // Left out of the filled board (its side holds a priority target): it cannot be planned for.
        lineMemo.reset();
        *skipped = true;
        Skip(pawn, *run);
        co_return;
    }

    // The present board scored against itself, which is the value of stopping here.
    const float baseScore = CalculateScore(goals, currentState, currentState, index);
    const CharacterDefAsset* definition = pawn->CharacterDefinition();
    const bool preferAbility = definition != nullptr && definition->PreferToUseAbility;
    // Six action points still plan four deep; the later ones are planned after the first action
    // has been played.
    const int depth = std::clamp(pawn->AP(), 0, MAX_PLANNING_DEPTH);
    EndStateEnumeration walk(_actionsICanTake, currentState, index, depth, preferAbility, MAX_ENUMERATED_END_STATES);
    while (!walk.Advance(EXPANSIONS_PER_FRAME)) {
        // The memo must not outlive the frame: the board may change during the wait, and
        // remembered answers would then be wrong.
        lineMemo.reset();
        co_await engine::NextFrame{};
        // A removed pawn is reported as skipped but not passed to Skip, so it is not queued again
        // and does not count towards the run of skips.
        if (!pawnRef) {
            *skipped = true;
            co_return;
        }
        lineMemo.emplace();
    }
    _lastDistinctEndStates = static_cast<int>(walk.Distinct().size());
    _lastEnumerationCut = walk.WasCut();
    const std::vector<AIBoardState> endStates = walk.TakeDistinct();

    _finalStateScores.clear();
    _finalStateScores.reserve(endStates.size() + 1);
    float maxScore = std::numeric_limits<float>::lowest();
    float minScore = std::numeric_limits<float>::max();
    const bool hasActed = std::any_of(_pawnsThatHaveDoneAnAction.begin(), _pawnsThatHaveDoneAnAction.end(),
                                      [pawn](const engine::Ref<PawnHandler>& p) { return p.get() == pawn; });
    if (hasActed) {
        // A pawn that has acted may choose to stop here.
        _finalStateScores.emplace_back(currentState, baseScore);
        maxScore = minScore = baseScore;
    }
    int counter = 0;
    for (const AIBoardState& state : endStates) {
        // True for counter 0 as well, so there is also one wait between the enumeration and the
        // first score.
        if (counter % STATES_PER_FRAME == 0) {
            lineMemo.reset();
            co_await engine::NextFrame{};
            if (!pawnRef) {
                *skipped = true;
                co_return;
            }
            lineMemo.emplace();
        }
        ++counter;
        // Sequences that lead back to the present board are dropped. Standing still is a candidate
        // only through the entry above, so a pawn that has not acted takes some change if there is
        // one, even one scoring below baseScore.
        if (state.Equals(currentState)) {
            continue;
        }
        const float score = CalculateScore(goals, state, currentState, index);
        _finalStateScores.emplace_back(state, score);
        maxScore = std::max(maxScore, score);
        minScore = std::min(minScore, score);
    }

    lineMemo.reset();
    std::vector<int> passing;
    // Equal scores would make the division below 0 / 0, so then all candidates pass. This also
    // covers a single candidate.
    const bool allEqual = ApproximatelyEqual(maxScore, minScore);
    for (std::size_t i = 0; i < _finalStateScores.size(); ++i) {
        const float score = _finalStateScores[i].second;
        // Scores are stretched to 0..100 between worst and best. With scores from 2 to 10 and an
        // Intelligence of 75, a score of 8 gives 75 and passes, while 7 gives 62.5 and does not.
        // At 100 just the best, and its exact ties, remain.
        if (allEqual || (score - minScore) / (maxScore - minScore) * 100.0f >= goals.Intelligence) {
            passing.push_back(static_cast<int>(i));
        }
    }

    BoardManager* board = kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
    std::optional<AIBoardState> selected;
    if (!passing.empty() && board != nullptr) {
        // The list holds indices into _finalStateScores, so the drawn item is itself an index.
        // Drawing from the board's own random state keeps the choice repeatable.
        const int pick = DeterministicRNG::RandomItem(passing, board->AIRandomState());
        selected = _finalStateScores[static_cast<std::size_t>(pick)].first;
    }
    // Reached when there was no candidate, when there is no board manager, or when the pawn chose
    // to stop. It is queued again in case the board changes.
    if (!selected || selected->Equals(currentState)) {
        *skipped = true;
        Skip(pawn, *run);
        co_return;
    }

    const AIActionTypes kind = selected->FirstAction.ActionType;
    const AIActionBase* action = FindAction(kind);
    if (action == nullptr) {
        VirelLog::Error("GoalOrientedAIController got invalid actionIndex " + KindName(kind));
        // Planning again would choose the same state: leave the pawn as a skip.
        *skipped = true;
        Skip(pawn, *run);
        co_return;
    }
    // A play that turns out to change nothing must not break the run of skips that ends the group.
    const int skipsBefore = run->consecutiveSkips;
    run->consecutiveSkips = 0;
    if (!hasActed) {
        _pawnsThatHaveDoneAnAction.emplace_back(pawn);
    }
    // Counted before the action is applied, so an action that achieves nothing also uses up one of
    // the pawn's plays.
    run->ActionsPlayed(pawn) += 1;
    co_await action->ApplyAction(*selected, index);
    if (AIHelpers::IsAbilityAction(kind)) {
        // The pawn may be gone after the wait; its address serves only as a key here and is not
        // followed.
        run->AbilitiesUsed(pawn) += 1;
    }
    // This pause uses the engine's random source and not the board's AI state, so its length does
    // not shift later choices.
    co_await engine::WaitForSeconds{engine::Random::Range(ACTION_INTERVAL_SECONDS_MIN, ACTION_INTERVAL_SECONDS_MAX)};
    // The comparison below and the next planning both read the live board, which must have come to
    // rest first. A missing board manager ends the wait, so the turn cannot hang on it.
    co_await engine::WaitUntil([] {
        return !kestrel::Service<BoardManager>::IsValid() ||
               !kestrel::Service<BoardManager>::Instance()->MovementOnBoardInProgress();
    });

    if (pawnRef) {
        AIBoardState after;
        after.PopulateFromBoard();
        if (after.Equals(currentState)) {
            // The action changed nothing (a refused move, a melee without a target): the same plan
            // would come again, so the pawn is left as a skip instead of repeating it.
            *skipped = true;
            // Puts back the count from before the play, so this attempt adds exactly one skip:
            // from 1 it was set to 0, returns to 1, and Skip makes it 2.
            run->consecutiveSkips = skipsBefore;
            Skip(pawn, *run);
        }
    }
}

} // namespace virel
