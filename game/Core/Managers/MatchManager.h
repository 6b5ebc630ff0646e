#pragma once
// The match scene's service that runs one match from the scene's start to the
// end of its outro: it reads the level into the board and the teams, starts a
// new match through the loadout or at once, runs the level script's intro,
// starts and ends team turns, decides whether the match may end, runs the won
// or lost outro, and resets the level when the level asks for it. Everything
// runs in frame-stepped routines; a turn ends only through EndTurn.
//
// Turn events, in order: OnTeamTurnPreEnd(active team) at an end-turn request,
// OnTeamTurnEnded(team) after the turn-end bookkeeping, then the other team's
// turn start (action points refilled, turn-start effects for at most 3 s of
// game time) ending with OnTeamTurnStarted(team, discretely, loadingSaveGame).
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/MetaGame/DifficultySettings.h"
#include "kestrel/core/Service.h"

namespace engine {
class Scene;
}

namespace virel {

class LevelData;

class MatchManager : public kestrel::Service<MatchManager> {
public:
    enum class State : int { Intro = 0, Match = 1, Concluded = 2 };
    // Routines handed over by the level script; none when unset.
    using RoutineFactory = std::function<engine::Routine()>;
    using TurnStartedDelegate = engine::Event<Team, bool, bool>;
    using NewMatchDelegate = engine::Event<bool>;

    // ---- Events ----------------------------------------------------------------------------
    // (isNewMatch) once the board and the opposing team (or the restored board) exist.
    static inline NewMatchDelegate OnMatchSceneLoaded;
    static inline engine::Event<> OnMatchIntroStarted;
    static inline engine::Event<> OnChallengeIntroStarted;
    // True at the first turn start of a new match; false when a saved match is resumed.
    static inline NewMatchDelegate OnMatchStarted;
    static inline engine::Event<> OnMatchStateChanged;
    // (team, discretely, loadingSaveGame)
    TurnStartedDelegate OnTeamTurnStarted;
    engine::Event<Team> OnTeamTurnPreEnd;
    engine::Event<Team> OnTeamTurnEnded;
    // (winner)
    engine::Event<Team> OnMatchConcluded;
    engine::Event<> OnOutroComplete;
    engine::Event<> OnMatchReset;

    // The next new match takes the level's test players; cleared by every start routine.
    static inline bool UseTestPlayersForNextMatch = false;

    void Serialize(engine::Archive& archive) override;
    // Starts the match-start routine.
    void Start() override;
    // When the match scene unloads, the match's static events lose their scene listeners.
    void OnDestroy() override;

    // ---- Operations ----------------------------------------------------------------------------
    // The loadout was confirmed (or the challenge overview closed): create the player team if
    // needed, run the intro and the first turn of the player's team.
    void StartMatch();
    void RegisterMatchIntroRoutine(RoutineFactory matchIntroRoutine);
    void RegisterMatchOutroRoutines(RoutineFactory playerWonOutroRoutine, RoutineFactory playerLostOutroRoutine);
    // The only way a turn ends. Refused (after its pre-end event) for a team that is not active
    // or outside the Match state.
    void EndTurn(Team team);
    void ResetMatch();
    // False while a guard forbids it or the match is already over.
    bool TryEndMatch(Team winningTeam);
    void ForcePlayerWinMatch();
    void ForcePlayerLoseMatch();
    bool ShouldApplyDifficultyOptions() const;
    // The first loaded scene: the level's, under the additively loaded match scene.
    static engine::Scene* GetLevelScene();
    void Debug_ForceTeamTurn(Team team);

    // ---- State ---------------------------------------------------------------------------------
    State CurrentState() const { return _currentState; }
    void SetCurrentState(State state);
    Team CurrentActiveTeam() const { return _currentActiveTeam; }
    Team WinningTeam() const { return _winningTeam; }
    LevelData* CurrentLevel() const { return _levelData.get(); }
    bool DisallowMatchEnd() const { return _disallowMatchEnd; }
    void SetDisallowMatchEnd(bool value) { _disallowMatchEnd = value; }
    bool DisallowPlayerVictory() const { return _disallowPlayerVictory; }
    void SetDisallowPlayerVictory(bool value) { _disallowPlayerVictory = value; }
    const virel::DifficultySettings& DifficultySettings() const { return _difficultySettings; }

    bool HandlingEndTurn = false;
    bool IsSetupFullyCompleted = false;
    bool IsTurnChangeInProgress = false;
    bool IsInitialSetupComplete = false;
    bool UseDiscreteTurnStarts = false;
    bool RunningIntroRoutine = false;
    bool RunningOutroRoutine = false;
    bool IsFirstTurn = false;

    const std::vector<engine::Ref<engine::GameObject>>& SpawnMarkers() const { return _spawnMarkers; }

protected:
    void Register() override;

private:
    engine::Routine StartRoutine();
    // False (logged) when the saved board cannot be put on the board.
    bool RestoreSavedBoard(const BoardManager::SnapShotData& saved);
    // Roads of a saved challenge and of an in-match save, from the restored board on.
    engine::Routine ResumeSavedMatch(bool challenge);
    engine::Routine MatchStartRoutine();
    engine::Routine StartTeamTurn(Team team, bool isFirstTurn);
    engine::Routine EndTurnRoutine(Team team);
    engine::Routine ResetRoutine();
    engine::Routine OutroRoutine(RoutineFactory outro);
    engine::Routine WaitForScreenTransition();
    engine::Routine WaitWhileMovementOnBoard();
    void ApplyFirstTurnDifficultyOptions();
    void DestroySpawnMarkers();

    std::string _spawnMarkerTemplate;
    std::vector<engine::Ref<engine::GameObject>> _spawnMarkers;
    Team _currentActiveTeam = Team::Team1;
    Team _winningTeam = Team::Team1;
    State _currentState = State::Intro;
    virel::DifficultySettings _difficultySettings;
    engine::Ref<LevelData> _levelData;
    bool _disallowMatchEnd = false;
    bool _disallowPlayerVictory = false;
    bool _endTurnRequested = false;
    RoutineFactory _matchIntroRoutine;
    RoutineFactory _playerWonOutroRoutine;
    RoutineFactory _playerLostOutroRoutine;
};

} // namespace virel
