#pragma once
// The service that strings matches into runs: it starts, continues and ends
// story runs, nightmare runs and challenge levels, loads each level's map scene
// with the match scene on top, and when a match's outro has finished turns the
// result into progression and decides what comes next. The run cursor lives in
// the save record and is moved by the run shuffler.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "game/Core/RunShuffler/RunShuffler.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/MatchResults.h"
#include "kestrel/core/Service.h"

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

namespace virel {

class ChallengeDefinitions;
class CharacterDefinitionList;
class MasteryDefinitions;
class MatchManager;
class NightmareSettings;
class RunXPSettings;

class RunManager : public kestrel::Service<RunManager> {
public:
    static constexpr const char* FirstLostKeyWord = "FIRST_LOST";
    static constexpr const char* kMatchScene = "MatchScene";
    static constexpr const char* kRunOutroScene = "RunOutro";
    // Base experience of a chapter outside 0 to 7.
    static constexpr int kUnknownChapterBaseXP = 10;

    // Raised when the last level of the game has been completed.
    static inline engine::Event<> OnFinishedGame;

    void Serialize(engine::Archive& archive) override;
    void OnDestroy() override;

    // ---- Entry points ----------------------------------------------------------------------------
    void StartRun();
    void ContinueRun();
    // Reloads the cursor's level without moving the cursor.
    void ContinueRunFromSave();
    void StartNightmareRun();
    // The cursor to the end of chapter - 1, with the allies of the skipped chapters.
    void SetupShortcut(int chapter);
    void StartChallengeLevel(std::shared_ptr<const ChallengeDefinition> challenge);
    void ExitRun();
    // The tutorial chapter ended with its scripted loss.
    void SetEndOfChapter0();
    // Developer tooling: the cursor to a named map of the run configuration, and that map loaded.
    void JumpToMap(const std::string& mapName);
    void GetCurrentBucketIntroTitles(std::string& title, std::string& subtitle) const;
    bool CurrentLevelIsIntroVideo();
    void ClearChallengeInfo() { _currentChallengeLevel.reset(); }

    // ---- Experience factors ----------------------------------------------------------------------
    float GetRunCountMultiplier() const;
    int GetBaseXPValue(int chapter) const;
    // The experience a story match of the chapter awards this run, clamped to the int range.
    int GetMatchXP(int chapter, bool doubleXP) const;
    // Truncated toward zero and clamped to the int range (NaN gives 0), never wrapped.
    static int ClampXP(float xp);

    // ---- Read-only state -------------------------------------------------------------------------
    RunShuffler& Shuffler();
    MatchResults LatestMatchResults() const { return _latestMatchResults; }
    bool InChallengeFloor() const { return _currentChallengeLevel != nullptr; }
    // The challenge being played; none during story runs.
    const ChallengeDefinition* ChallengeLevelData() const { return _currentChallengeLevel.get(); }
    const ChallengeDefinition* currentChallengeLevel() const { return _currentChallengeLevel.get(); }
    // What starting a challenge level records; none makes no challenge current.
    void SetCurrentChallengeLevel(std::shared_ptr<const ChallengeDefinition> challenge) {
        _currentChallengeLevel = std::move(challenge);
    }
    // The run cursor's values in the save record; 0 without one.
    int CurrentChapterIndex() const;
    int CurrentLevelIndex() const;
    int CurrentBucketIndex() const;

    // Loaded on first use from the designer assets named by the fields.
    const CharacterDefinitionList* CharacterDefinitions() const;
    void SetCharacterDefinitions(std::shared_ptr<CharacterDefinitionList> value) { _characterDefinitions = std::move(value); }
    const virel::ChallengeDefinitions& ChallengeDefinitions() const;
    const virel::MasteryDefinitions& MasteryDefinitions() const;
    const virel::NightmareSettings& NightmareSettings() const;
    const virel::RunXPSettings& RunXpSettings() const;

    std::string CurrentMapSceneName;

private:
    void LoadMap(const std::string& mapName);
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    void OnOutroComplete();
    void AwardProgression();
    void HandleChallengeRewards();
    void AddCharactersUpToShortcut(int chapter);
    // The one-second screen fade, whose callback is the action; without a fade service the action
    // runs once a second of real time has passed.
    void FadeThen(void (RunManager::*action)());
    engine::Routine FadeRoutine(void (RunManager::*action)());
    // ContinueRun while a blink transition covers the screen; at once without a transition service.
    void BlinkThenContinueRun();
    void ShowMatchResults();
    void ShowRunLose();
    void ShowLobbyScreen();
    void LoadRunOutro();

    std::string _runShuffleConfig = "runs/RunShuffleConfig";
    std::string _challengeDefinitions = "challenges/ChallengeDefinitions";
    std::string _characterDefinitionList = "characters/CharacterDefinitionList";
    std::string _runXpSettings = "runs/RunXPSettings";
    std::string _nightmareSettings = "runs/NightmareSettings";
    std::string _masteryDefinitions = "mastery/MasteryDefinitions";
    float _xpMultiplierByRunCount = 0.2f;
    float _xpMultiplierCap = 5.0f;

    RunShuffler _runShuffler;
    bool _shufflerConfigured = false;
    MatchResults _latestMatchResults;
    std::shared_ptr<const ChallengeDefinition> _currentChallengeLevel;
    bool _endOfChapter0 = false;
    engine::Subscription _sceneLoaded;
    engine::Subscription _outroComplete;
    engine::Coroutine _fade;
    mutable std::shared_ptr<CharacterDefinitionList> _characterDefinitions;
    mutable std::shared_ptr<virel::ChallengeDefinitions> _challenges;
    mutable std::shared_ptr<virel::MasteryDefinitions> _mastery;
    mutable std::shared_ptr<virel::NightmareSettings> _nightmare;
    mutable std::shared_ptr<virel::RunXPSettings> _runXp;
};

} // namespace virel
