#pragma once
// Plays the computer team's turns. When its team's turn starts it waits a
// moment, splits the side into initiative groups and lets each group's pawns
// act one action at a time: for every action it fills a simulated board from
// the live one, enumerates the sequences the pawn could take with its action
// points over the registered action kinds, scores every distinct end state
// against the pawn's goals, draws one of the best from the match's AI random
// state and plays only that sequence's first action. The turn ends only
// through MatchManager::EndTurn.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Controllers/GoalAI/AIActionBase.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Controllers/GoalAI/AIStateScorer.h"
#include "game/Controllers/GoalAI/Goals.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class PawnHandler;

class GoalOrientedAIController : public engine::Component {
public:
    using Goals = virel::Goals;
    using CharacterGoals = std::map<CharacterTypes, Goals>;

    static constexpr float TURN_START_DELAY_SECONDS = 2.2f;
    static constexpr float ACTION_INTERVAL_SECONDS_MIN = 0.4f;
    static constexpr float ACTION_INTERVAL_SECONDS_MAX = 1.0f;
    // Planning looks at most this many actions ahead (the recorded action slots), and a pawn plays
    // at most this many actions in one turn, so that more, or unlimited, action points still end it.
    static constexpr int MAX_PLANNING_DEPTH = 4;
    // End states enumerated per planning before the rest are left out.
    static constexpr int MAX_ENUMERATED_END_STATES = 60000;
    // Scoring waits one frame after this many distinct end states.
    static constexpr int STATES_PER_FRAME = 50;
    // Enumeration waits one frame after this many expansions (one kind's outputs of one state), so
    // that a deep planning never stalls a frame; a count, not a clock, keeps replays exact.
    static constexpr int EXPANSIONS_PER_FRAME = 150;

    // "_teamToControl" (team number), "_fallbackGoal" (a goals record) and "_characterGoals": an
    // object from character type (name or number) to a goals record, or the name of a data asset
    // holding that object.
    void Serialize(engine::Archive& archive) override;
    // Subscribes to the match's turn starts and builds the action registry. Done on waking, so
    // that a match resumed in the computer's turn is heard too.
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void TeamTurnStarted(Team team, bool discretely, bool loadingSaveGame);
    engine::Routine HandleTurn();
    std::deque<engine::Ref<PawnHandler>> OrderPawnsByHeuristic(const std::vector<PawnHandler*>& pawns) const;
    engine::Routine ActionPawns(std::deque<engine::Ref<PawnHandler>> queue);
    void GetPermittedActionsForPawn(PawnHandler* pawn, const Goals& goals, int actionsUsedThisTurn,
                                    std::vector<const AIActionBase*>& actions) const;
    // The distinct end states of every sequence of `depth` actions over `kinds` (tried in their order) for
    // the pawn at `index`, in enumeration order; equal states keep the preferred one.
    std::vector<AIBoardState> EnumerateEndStates(const std::vector<const AIActionBase*>& kinds,
                                                 const AIBoardState& currentState, int index, int depth,
                                                 bool preferAbility);
    void OnAPGifted(PawnHandler* giver, PawnHandler* receiver);
    void OnPawnSpawned(PawnHandler* pawn);

    // The scorer over this controller's caches.
    float CalculateScore(const Goals& goals, const AIBoardState& inputState, const AIBoardState& originalState,
                         int actionTakerIndex) const {
        return _scorer.CalculateScore(goals, inputState, originalState, actionTakerIndex);
    }
    void CacheBigshotBlockingTiles() { _scorer.CacheBigshotBlockingTiles(_teamToControl); }
    void CacheBonusTiles() { _scorer.CacheBonusTiles(); }
    static bool IsBigShot(CharacterTypes type) { return AIStateScorer::IsBigShot(type); }

    // The goals a pawn of the kind plans with, and the initiative group it belongs to (0 without an entry).
    const Goals& GoalsFor(CharacterTypes type) const;
    int InitiativeOf(CharacterTypes type) const;

    Team TeamToControl() const { return _teamToControl; }
    void SetTeamToControl(Team team) { _teamToControl = team; }
    const CharacterGoals& CharacterGoalTable() const { return _characterGoals; }
    void SetCharacterGoals(CharacterGoals goals) { _characterGoals = std::move(goals); }
    const Goals& FallbackGoal() const { return _fallbackGoal; }
    void SetFallbackGoal(const Goals& goals) { _fallbackGoal = goals; }

    // Registry order, the order kinds are tried in.
    const std::vector<std::unique_ptr<AIActionBase>>& ActionRegistry() const { return _actionDictionary; }
    const AIActionBase* FindAction(AIActionTypes type) const;
    bool IsTurnRunning() const { return _turnRunning; }
    // The candidates of the latest planning with their scores, in candidate order.
    const std::vector<std::pair<AIBoardState, float>>& FinalStateScores() const { return _finalStateScores; }
    // Distinct end states of the latest planning, and whether its enumeration was cut at the bound.
    int LastDistinctEndStates() const { return _lastDistinctEndStates; }
    bool LastEnumerationWasCut() const { return _lastEnumerationCut; }

private:
    struct GroupRun {
        int consecutiveSkips = 0;
        std::vector<std::pair<PawnHandler*, int>> abilitiesUsedThisTurnCounts;
        std::vector<std::pair<PawnHandler*, int>> actionsPlayedThisTurnCounts;
        int& AbilitiesUsed(PawnHandler* pawn);
        int& ActionsPlayed(PawnHandler* pawn);
    };

    void BuildActionRegistry();
    // Plans one action for the pawn and plays it; sets *skipped when the pawn was skipped.
    engine::Routine PlanAndPlay(engine::Ref<PawnHandler> pawn, GroupRun* run, bool* skipped);
    void Skip(PawnHandler* pawn, GroupRun& run);
    void StopTurn();
    bool IsQueued(const PawnHandler* pawn) const;
    void SubscribeTurnEvents();
    void UnsubscribeTurnEvents();

    Team _teamToControl = Team::Team2;
    CharacterGoals _characterGoals;
    // The asset the table was read from, written back in its place.
    std::string _characterGoalsAsset;
    Goals _fallbackGoal;

    std::vector<std::unique_ptr<AIActionBase>> _actionDictionary;
    std::vector<const AIActionBase*> _actionsICanTake;
    std::vector<std::pair<AIBoardState, float>> _finalStateScores;
    std::vector<engine::Ref<PawnHandler>> _pawnsThatHaveDoneAnAction;
    std::deque<engine::Ref<PawnHandler>> _currentInitiativeQueue;
    AIStateScorer _scorer;

    engine::Ref<engine::Component> _matchManager;
    engine::Coroutine _turnRoutine;
    bool _subscribedToMatch = false;
    bool _subscribedToTurnEvents = false;
    bool _turnRunning = false;
    int _lastDistinctEndStates = 0;
    bool _lastEnumerationCut = false;
};

} // namespace virel
