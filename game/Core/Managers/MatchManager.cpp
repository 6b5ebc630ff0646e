#include "game/Core/Managers/MatchManager.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "game/Core/Abilities/ITurnStartFX.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchStaticEvents.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/HelperClasses/RoutineHandler.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "kestrel/core/D.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MatchManager);

namespace {

constexpr float kTurnStartFxTimeout = 3.0f;

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}
TeamManager* Teams() {
    return kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
}
SaveGameManager* Save() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}
RunManager* Run() {
    return kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance() : nullptr;
}
bool InChallengeFloor() {
    const RunManager* run = Run();
    return run != nullptr && run->InChallengeFloor();
}

// A level that would give an unplayable match (no one to play, no one to beat) never starts one.
bool AcceptLevelForMatch(const LevelData& level) {
    const std::vector<std::string> problems = level.ValidateForMatch();
    if (problems.empty()) {
        return true;
    }
    const std::string name = level.gameObject() != nullptr ? level.gameObject()->name() : "level";
    for (const std::string& problem : problems) {
        VirelLog::Error("Match: level '" + name + "': " + problem);
    }
    VirelLog::Error("Match: level '" + name + "' was refused; the match does not start");
    return false;
}

} // namespace

void MatchManager::Serialize(engine::Archive& archive) {
    archive.Field("_spawnMarkerTemplate", _spawnMarkerTemplate);
    archive.Field("AddedMinimumAccuracy", _difficultySettings.AddedMinimumAccuracy);
    archive.Field("AddedMaximumAccuracy", _difficultySettings.AddedMaximumAccuracy);
}

void MatchManager::Register() {
    Service<MatchManager>::Register();
    _spawnMarkers.reserve(3);
    VirelInput::SetMatchStateSource(VirelInput::MatchStateSource{
        []() -> std::optional<VirelInput::MatchState> {
            if (!Service<MatchManager>::IsValid()) {
                return std::nullopt;
            }
            return static_cast<VirelInput::MatchState>(Service<MatchManager>::Instance()->CurrentState());
        },
        &OnMatchStateChanged});
}

void MatchManager::Start() { StartCoroutine(StartRoutine()); }

void MatchManager::OnDestroy() {
    if (gameObject()->scene() != nullptr && !gameObject()->scene()->isLoaded()) {
        MatchStaticEvents::ClearNonPersistentListeners();
    }
    Service<MatchManager>::OnDestroy();
}

void MatchManager::SetCurrentState(State state) {
    if (_currentState == state) {
        return;
    }
    _currentState = state;
    OnMatchStateChanged();
}

engine::Scene* MatchManager::GetLevelScene() {
    return engine::SceneManager::sceneCount() > 0 ? engine::SceneManager::GetSceneAt(0) : nullptr;
}

// ---- Start of the scene ---------------------------------------------------------------------------

engine::Routine MatchManager::WaitForScreenTransition() {
    while (kestrel::Service<TransitionManager>::IsValid() &&
           kestrel::Service<TransitionManager>::Instance()->IsTransitioning()) {
        co_await engine::NextFrame{};
    }
}

engine::Routine MatchManager::WaitWhileMovementOnBoard() {
    while (BoardManager* board = Board()) {
        if (!board->MovementOnBoardInProgress()) {
            break;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine MatchManager::StartRoutine() {
    SetCurrentState(State::Intro);
    MatchSeed::BeginMatch();
    LevelData* level = engine::FindObjectOfType<LevelData>();
    if (level == nullptr) {
        VirelLog::Error("MatchManager was called when a LevelData was not present in the scene ");
        co_return;
    }
    _levelData = level;
    if (!AcceptLevelForMatch(*level)) {
        co_return;
    }
    BoardManager* board = Board();
    TeamManager* teams = Teams();
    if (board == nullptr || teams == nullptr) {
        VirelLog::Error("MatchManager needs the board and the team manager in the match scene");
        co_return;
    }
    if (!board->LoadBoard(level)) {
        // The board has logged why; a match on a refused level never starts.
        co_return;
    }
    teams->Init(level);
    co_await engine::WaitForEndOfFrame{};

    SaveGameManager* save = Save();
    const RunManager* run = Run();
    const ChallengeDefinition* challenge = run != nullptr ? run->ChallengeLevelData() : nullptr;
    // An empty key is the record's "no challenge saved", never a match for a challenge without a key.
    const bool savedChallenge = challenge != nullptr && save != nullptr && save->IsReady() &&
                                !save->saveData()->SavedChallengeKey.empty() &&
                                save->saveData()->SavedChallengeKey == challenge->UnlockKey;
    const bool inMatchSave = challenge == nullptr && save != nullptr && save->InMatchSaveExists();
    if (savedChallenge || inMatchSave) {
        if (savedChallenge) {
            teams->CreatePawnsForChallenge(*challenge);
        }
        const BoardManager::SnapShotData& saved =
            savedChallenge ? save->saveData()->SnapShot_challenge : save->saveData()->SnapShot;
        if (RestoreSavedBoard(saved)) {
            co_await ResumeSavedMatch(savedChallenge);
            UseTestPlayersForNextMatch = false;
            IsSetupFullyCompleted = true;
            co_return;
        }
        // The record is left as it is: the next match snapshot replaces it.
        VirelLog::Error("The saved match cannot be restored; the level starts anew");
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            teams->DestroyPawn(pawn);
        }
    }

    teams->CreatePawnsForOpponentTeam();
    OnMatchSceneLoaded(true);
    IsInitialSetupComplete = true;
    SetCurrentState(State::Intro);
    if (challenge != nullptr) {
        teams->CreatePawnsForChallenge(*challenge);
        co_await WaitForScreenTransition();
        OnChallengeIntroStarted();
    } else if (level->SkipLoadoutPhase || UseTestPlayersForNextMatch) {
        std::vector<CharacterTypes> team;
        if (!level->TeamCompositionOverride.empty()) {
            team = level->TeamCompositionOverride;
        } else if (UseTestPlayersForNextMatch) {
            team = level->TestPlayers;
        } else {
            team = {CharacterTypes::Virel};
        }
        teams->CreatePawnsForPlayerTeam(team);
        co_await WaitForScreenTransition();
        StartMatch();
    } else {
        for (const TilePos& tile : level->PlayerStartTiles) {
            if (_spawnMarkerTemplate.empty()) {
                break;
            }
            engine::GameObject* marker = engine::Templates::Instantiate(
                _spawnMarkerTemplate, glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)),
                glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            if (marker != nullptr) {
                _spawnMarkers.emplace_back(marker);
            }
        }
        co_await WaitForScreenTransition();
        OnMatchIntroStarted();
    }
    UseTestPlayersForNextMatch = false;
    IsSetupFullyCompleted = true;
}

bool MatchManager::RestoreSavedBoard(const BoardManager::SnapShotData& saved) {
    // A save always holds both teams (a finished board is never stored), so one without them is corrupt.
    const auto holds = [&saved](Team team) {
        return std::any_of(saved.PawnData.begin(), saved.PawnData.end(),
                           [team](const BoardManager::PawnData& entry) { return entry.Team == team; });
    };
    if (!holds(Team::Team1) || !holds(Team::Team2)) {
        VirelLog::Error("The saved board snapshot holds no pawn of one of the teams");
        return false;
    }
    BoardManager* board = Board();
    return board != nullptr && board->ApplySnapShot(saved);
}

engine::Routine MatchManager::ResumeSavedMatch(bool challenge) {
    OnMatchSceneLoaded(false);
    IsInitialSetupComplete = true;
    co_await WaitForScreenTransition();
    SetCurrentState(State::Match);
    SaveGameManager* save = Save();
    BoardManager* board = Board();
    const bool endFlow = save != nullptr && (challenge ? save->InMatchEndFlow_Challenges() : save->InMatchEndFlow());
    if (endFlow) {
        // Saved after the player's win, during the end flow: the match ends at once.
        if (challenge && board != nullptr) {
            board->LoadUndoSnapshotsFromSave_Challenge();
        }
        _disallowMatchEnd = false;
        _disallowPlayerVictory = false;
        TryEndMatch(Team::Team1);
        co_return;
    }
    if (save != nullptr) {
        _currentActiveTeam = challenge ? save->saveData()->currentTeam_challenge : save->saveData()->currentTeam;
    }
    OnMatchStarted(false);
    OnTeamTurnStarted(_currentActiveTeam, UseDiscreteTurnStarts, true);
    // After the turn start, whose handler empties the board's undo stack.
    if (board != nullptr) {
        if (challenge) {
            board->LoadUndoSnapshotsFromSave_Challenge();
        } else {
            board->LoadUndoSnapshotsFromSave();
        }
    }
}

// ---- Match start and turns ------------------------------------------------------------------------

void MatchManager::StartMatch() { StartCoroutine(MatchStartRoutine()); }

engine::Routine MatchManager::MatchStartRoutine() {
    TeamManager* teams = Teams();
    if (teams == nullptr) {
        co_return;
    }
    if (teams->GetTeamList(Team::Team1).empty()) {
        SaveGameManager* save = Save();
        if (save != nullptr && save->IsReady()) {
            if (save->Lineup().empty()) {
                save->Lineup().push_back(CharacterTypes::Virel);
            }
            teams->CreatePawnsForPlayerTeam(save->Lineup());
        } else {
            teams->CreatePawnsForPlayerTeam({CharacterTypes::Virel});
        }
    }
    if (_matchIntroRoutine) {
        RunningIntroRoutine = true;
        co_await _matchIntroRoutine();
        RunningIntroRoutine = false;
    }
    SetCurrentState(State::Match);
    co_await StartTeamTurn(Team::Team1, true);
}

void MatchManager::DestroySpawnMarkers() {
    for (const auto& marker : _spawnMarkers) {
        if (engine::GameObject* live = marker.get()) {
            engine::Object::Destroy(live);
        }
    }
    _spawnMarkers.clear();
}

bool MatchManager::ShouldApplyDifficultyOptions() const {
    const LevelData* level = _levelData.get();
    if (level == nullptr || level->IsRestFloor || level->IgnoreDifficultyBuffs) {
        return false;
    }
    const SaveGameManager* save = Save();
    if (save == nullptr || !save->IsReady() || save->saveData()->RunShufflerData.ChapterIndex < 1) {
        return false;
    }
    return !InChallengeFloor();
}

void MatchManager::ApplyFirstTurnDifficultyOptions() {
    const SaveGameManager* save = Save();
    const bool nightmare = save != nullptr && save->IsNightmareRun();
    const bool apply = ShouldApplyDifficultyOptions();
    BoardManager* board = Board();
    const LevelData* level = _levelData.get();
    if (board == nullptr || level == nullptr) {
        return;
    }
    if (SettingsPref::StartWithBall() == StartWithBall::On && apply && !nightmare) {
        if (level->PlayerStartTiles.empty()) {
            VirelLog::Error("The start-with-ball option needs a player start tile; the level has none");
        } else {
            board->SpawnBallMidMatch(level->PlayerStartTiles[0]);
        }
    }
    if ((SettingsPref::StartWithHPTile() == StartMatchWithHPTile::On && apply) || (nightmare && apply)) {
        board->AddHPTileToNearestEmptyTile(level->StartingHPTile);
    }
}

engine::Routine MatchManager::StartTeamTurn(Team team, bool isFirstTurn) {
    IsTurnChangeInProgress = true;
    _currentActiveTeam = team;
    IsFirstTurn = isFirstTurn;
    TeamManager* teams = Teams();
    if (teams != nullptr) {
        teams->ResetTeamForNewTurn(team, isFirstTurn);
    }
    if (isFirstTurn) {
        DestroySpawnMarkers();
        OnMatchStarted(true);
        ApplyFirstTurnDifficultyOptions();
    }

    struct RunningFx {
        RoutineHandler handler;
        engine::Coroutine coroutine;
    };
    std::vector<RunningFx> running;
    if (teams != nullptr) {
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            ITurnStartFX* fx = nullptr;
            if (pawn->TryGetAbilityComponent(fx)) {
                RoutineHandler handler(fx->TurnStartFxRoutine(team));
                engine::Coroutine coroutine = StartCoroutine(handler.Run());
                running.push_back(RunningFx{handler, coroutine});
            }
        }
    }
    const float startTime = engine::Time::time();
    while (!running.empty()) {
        for (int i = static_cast<int>(running.size()) - 1; i >= 0; --i) {
            if (running[i].handler.IsDone()) {
                running.erase(running.begin() + i);
            }
        }
        if (running.empty()) {
            break;
        }
        if (engine::Time::time() - startTime > kTurnStartFxTimeout) {
            kestrel::D::Error(
                "Turn start fx routines are taking too long to complete. Breaking out of wait to prevent "
                "soft-locking game.");
            for (RunningFx& fx : running) {
                StopCoroutine(fx.coroutine);
            }
            running.clear();
            break;
        }
        co_await engine::NextFrame{};
    }
    IsTurnChangeInProgress = false;
    _endTurnRequested = false;
    OnTeamTurnStarted(team, UseDiscreteTurnStarts, false);
}

void MatchManager::EndTurn(Team team) {
    // A second request (a double tap) in one turn, or one naming a team whose turn it is not, would raise
    // the pre-end event and the turn-end effects again.
    if (_endTurnRequested || team != _currentActiveTeam) {
        return;
    }
    _endTurnRequested = true;
    StartCoroutine(EndTurnRoutine(team));
}

engine::Routine MatchManager::EndTurnRoutine(Team team) {
    OnTeamTurnPreEnd(_currentActiveTeam);
    co_await WaitWhileMovementOnBoard();
    if (team != _currentActiveTeam || _currentState != State::Match) {
        _endTurnRequested = false;
        co_return;
    }
    const LevelData* level = _levelData.get();
    if (team == Team::Team1 && level != nullptr &&
        level->LevelResetCondition() == LevelResetConditions::OnPlayerTurnEnd) {
        _endTurnRequested = false;
        StartCoroutine(ResetRoutine());
        co_return;
    }
    HandlingEndTurn = true;
    if (BoardManager* board = Board()) {
        board->ClearAllTileHighlights();
    }
    if (TeamManager* teams = Teams()) {
        teams->HandleTurnEnd(_currentActiveTeam);
    }
    HandlingEndTurn = false;
    const Team ended = _currentActiveTeam;
    OnTeamTurnEnded(ended);
    StartCoroutine(StartTeamTurn(TeamManager::GetOpponentTeam(ended), false));
}

void MatchManager::ResetMatch() { StartCoroutine(ResetRoutine()); }

engine::Routine MatchManager::ResetRoutine() {
    co_await WaitWhileMovementOnBoard();
    if (kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->ResetLevel();
    }
    OnMatchReset();
    EndTurn(Team::Team2);
}

void MatchManager::RegisterMatchIntroRoutine(RoutineFactory matchIntroRoutine) {
    _matchIntroRoutine = std::move(matchIntroRoutine);
}

void MatchManager::RegisterMatchOutroRoutines(RoutineFactory playerWonOutroRoutine,
                                              RoutineFactory playerLostOutroRoutine) {
    _playerWonOutroRoutine = std::move(playerWonOutroRoutine);
    _playerLostOutroRoutine = std::move(playerLostOutroRoutine);
}

// ---- Match end ------------------------------------------------------------------------------------

bool MatchManager::TryEndMatch(Team winningTeam) {
    if (_disallowMatchEnd || _currentState == State::Concluded ||
        (winningTeam == Team::Team1 && _disallowPlayerVictory)) {
        return false;
    }
    _winningTeam = winningTeam;
    SetCurrentState(State::Concluded);
    if (winningTeam == Team::Team1) {
        AnalyticsService::SendLevelWin();
    } else {
        AnalyticsService::SendLevelLost();
    }
    if (BoardManager* board = Board()) {
        board->SetSelectedCharacter(nullptr);
    }
    OnMatchConcluded(winningTeam);
    SaveGameManager* save = Save();
    if (winningTeam == Team::Team1) {
        if (!InChallengeFloor() && save != nullptr) {
            save->SetInMatchEndFlow(true);
        }
        if (_playerWonOutroRoutine) {
            StartCoroutine(OutroRoutine(_playerWonOutroRoutine));
            return true;
        }
    } else if (_playerLostOutroRoutine) {
        if (save != nullptr && save->IsNightmareRun()) {
            save->TrySetKeyword("NIGHTMARE_LOSS", true);
        }
        StartCoroutine(OutroRoutine(_playerLostOutroRoutine));
        return true;
    }
    OnOutroComplete();
    return true;
}

engine::Routine MatchManager::OutroRoutine(RoutineFactory outro) {
    RunningOutroRoutine = true;
    co_await outro();
    RunningOutroRoutine = false;
    OnOutroComplete();
}

void MatchManager::ForcePlayerWinMatch() {
    _disallowMatchEnd = false;
    _disallowPlayerVictory = false;
    TryEndMatch(Team::Team1);
}

void MatchManager::ForcePlayerLoseMatch() {
    _disallowMatchEnd = false;
    _disallowPlayerVictory = false;
    TryEndMatch(Team::Team2);
}

void MatchManager::Debug_ForceTeamTurn(Team team) {
    if (BoardManager* board = Board()) {
        board->ClearAllTileHighlights();
    }
    OnTeamTurnEnded(_currentActiveTeam);
    _currentActiveTeam = team;
    OnTeamTurnStarted(team, UseDiscreteTurnStarts, false);
}

} // namespace virel
