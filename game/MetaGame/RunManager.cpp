#include "game/MetaGame/RunManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/MasteryDefinitions.h"
#include "game/MetaGame/NightmareSettings.h"
#include "game/MetaGame/RunXPSettings.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RunManager);

namespace {

constexpr float kFadeSeconds = 1.0f;

SaveGameManager* Saves() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

void SetState(GameStateManager::ApplicationState state) {
    if (kestrel::Service<GameStateManager>::IsValid()) {
        kestrel::Service<GameStateManager>::Instance()->SetState(state);
    }
}

template <typename T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

void RunManager::Serialize(engine::Archive& archive) {
    archive.Field("_runShuffleConfig", _runShuffleConfig);
    archive.Field("_challengeDefinitions", _challengeDefinitions);
    archive.Field("_characterDefinitionList", _characterDefinitionList);
    archive.Field("_runXpSettings", _runXpSettings);
    archive.Field("_nightmareSettings", _nightmareSettings);
    archive.Field("_masteryDefinitions", _masteryDefinitions);
    archive.Field("_xpMultiplierByRunCount", _xpMultiplierByRunCount);
    archive.Field("_xpMultiplierCap", _xpMultiplierCap);
    archive.Field("CurrentMapSceneName", CurrentMapSceneName);
}

void RunManager::OnDestroy() {
    _sceneLoaded.Reset();
    _outroComplete.Reset();
}

// ---- Designer data ---------------------------------------------------------------------------------

RunShuffler& RunManager::Shuffler() {
    if (!_shufflerConfigured) {
        _shufflerConfigured = true;
        _runShuffler.SetConfig(RunShuffleConfig::Load(_runShuffleConfig));
    }
    return _runShuffler;
}

const CharacterDefinitionList* RunManager::CharacterDefinitions() const {
    if (_characterDefinitions == nullptr && !_characterDefinitionList.empty()) {
        _characterDefinitions = CharacterDefinitionList::Load(_characterDefinitionList);
    }
    return _characterDefinitions.get();
}

const virel::ChallengeDefinitions& RunManager::ChallengeDefinitions() const {
    if (_challenges == nullptr) {
        _challenges = virel::ChallengeDefinitions::Load(_challengeDefinitions);
    }
    return *_challenges;
}

const virel::MasteryDefinitions& RunManager::MasteryDefinitions() const {
    if (_mastery == nullptr) {
        _mastery = virel::MasteryDefinitions::Load(_masteryDefinitions);
    }
    return *_mastery;
}

const virel::NightmareSettings& RunManager::NightmareSettings() const {
    if (_nightmare == nullptr) {
        _nightmare = virel::NightmareSettings::Load(_nightmareSettings);
    }
    return *_nightmare;
}

const virel::RunXPSettings& RunManager::RunXpSettings() const {
    if (_runXp == nullptr) {
        _runXp = virel::RunXPSettings::Load(_runXpSettings);
    }
    return *_runXp;
}

int RunManager::CurrentChapterIndex() const {
    const SaveGameManager* saves = Saves();
    return saves != nullptr && saves->saveData() != nullptr ? saves->saveData()->RunShufflerData.ChapterIndex : 0;
}

int RunManager::CurrentLevelIndex() const {
    const SaveGameManager* saves = Saves();
    return saves != nullptr && saves->saveData() != nullptr ? saves->saveData()->RunShufflerData.LevelIndex : 0;
}

int RunManager::CurrentBucketIndex() const {
    const SaveGameManager* saves = Saves();
    return saves != nullptr && saves->saveData() != nullptr ? saves->saveData()->RunShufflerData.BucketIndex : 0;
}

// ---- Loading levels --------------------------------------------------------------------------------

void RunManager::LoadMap(const std::string& mapName) {
    CurrentMapSceneName = mapName;
    AnalyticsService::SetLevelInformation(mapName, CurrentChapterIndex(), CurrentLevelIndex(), CurrentBucketIndex(),
                                          InChallengeFloor());
    _latestMatchResults = MatchResults{};
    _outroComplete.Reset();
    SetState(GameStateManager::ApplicationState::Loading);
    engine::SceneManager::LoadScene(mapName, engine::LoadSceneMode::Single);
    if (mapName.find("IntroVideo") != std::string::npos) {
        SetState(GameStateManager::ApplicationState::SlideShow);
        return;
    }
    _sceneLoaded = engine::SceneManager::sceneLoaded().Subscribe(
        [this](engine::Scene* scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); },
        engine::ListenerLifetime::Persistent);
    engine::SceneManager::LoadScene(kMatchScene, engine::LoadSceneMode::Additive);
}

void RunManager::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
    if (scene == nullptr || scene->name() != kMatchScene) {
        return;
    }
    _sceneLoaded.Reset();
    if (!kestrel::Service<MatchManager>::IsValid()) {
        VirelLog::Error("The match scene loaded without a match manager; the run cannot hear the match end");
        return;
    }
    _outroComplete = kestrel::Service<MatchManager>::Instance()->OnOutroComplete.Subscribe([this] { OnOutroComplete(); });
}

// ---- Entry points ----------------------------------------------------------------------------------

void RunManager::StartRun() {
    _currentChallengeLevel.reset();
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        VirelLog::Error("A run cannot start without a save record");
        return;
    }
    saves->StartNewRun();
    Shuffler().StartNewRun();
    LoadMap(Shuffler().GetCurrentLevelName());
    if (CurrentChapterIndex() != 0) {
        AnalyticsService::SendStartNewRun();
    } else {
        AnalyticsService::SendStartTutorial();
    }
}

void RunManager::ContinueRun() {
    _currentChallengeLevel.reset();
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        VirelLog::Error("A run cannot continue without a save record");
        return;
    }
    if (Shuffler().HasReachedEndOfGame()) {
        saves->SetPlayerHasFinishedGame();
        saves->ClearRunSave();
        OnFinishedGame();
        FadeThen(&RunManager::ShowLobbyScreen);
        return;
    }
    Shuffler().ProgressToNextLevel();
    saves->SetFurthestChapterReached(std::max(saves->FurthestChapterReached(), CurrentChapterIndex()));
    LoadMap(Shuffler().GetCurrentLevelName());
}

void RunManager::ContinueRunFromSave() {
    _currentChallengeLevel.reset();
    LoadMap(Shuffler().GetCurrentLevelName());
}

void RunManager::StartNightmareRun() {
    _currentChallengeLevel.reset();
    SaveGameManager* saves = Saves();
    if (saves == nullptr) {
        VirelLog::Error("A nightmare run cannot start without a save record");
        return;
    }
    saves->StartNewRun();
    Shuffler().StartNewRun();
    saves->SetupNightmareRun(NightmareSettings());
    SetupShortcut(3);
    ContinueRun();
    if (CurrentChapterIndex() != 0) {
        AnalyticsService::SendStartNewRun();
    }
}

void RunManager::SetupShortcut(int chapter) {
    Shuffler().StartRunAtChapter(chapter);
    AddCharactersUpToShortcut(chapter);
}

void RunManager::AddCharactersUpToShortcut(int chapter) {
    SaveGameManager* saves = Saves();
    const CharacterDefinitionList* definitions = CharacterDefinitions();
    if (saves == nullptr || definitions == nullptr) {
        return;
    }
    const std::vector<CharacterTypes>& allies = definitions->AllAllies();
    const std::size_t count = static_cast<std::size_t>(std::clamp(chapter - 1, 0, static_cast<int>(allies.size())));
    for (std::size_t i = 0; i < count; ++i) {
        saves->AddCharacterToRoster(allies[i]);
    }
    const std::vector<CharacterTypes> recruits = saves->RecruitsFromChallenges();
    for (CharacterTypes recruit : recruits) {
        const CharacterDefAsset* definition = definitions->GetCharacter(recruit);
        if (definition != nullptr && !Contains(saves->Roster(), recruit) && definition->unlockInChallengeLevel &&
            definition->chapterAvailableForUnlock < chapter) {
            saves->AddCharacterToRoster(recruit);
        }
    }
}

void RunManager::StartChallengeLevel(std::shared_ptr<const ChallengeDefinition> challenge) {
    if (challenge == nullptr) {
        VirelLog::Error("StartChallengeLevel was called without a challenge");
        return;
    }
    if (challenge->Scene.empty() || challenge->UnlockKey.empty()) {
        VirelLog::Error("StartChallengeLevel: the challenge has no scene or no unlock key and cannot be played");
        return;
    }
    _currentChallengeLevel = std::move(challenge);
    LoadMap(_currentChallengeLevel->Scene);
    AnalyticsService::SendChallengeStarted(*_currentChallengeLevel);
}

void RunManager::ExitRun() {
    _sceneLoaded.Reset();
    if (SaveGameManager* saves = Saves()) {
        saves->ClearRunSave();
    }
    FadeThen(&RunManager::ShowRunLose);
}

void RunManager::SetEndOfChapter0() {
    _endOfChapter0 = true;
    SetState(GameStateManager::ApplicationState::RunLost);
    if (SaveGameManager* saves = Saves()) {
        saves->SetTutorialComplete();
    }
}

void RunManager::JumpToMap(const std::string& mapName) {
    _currentChallengeLevel.reset();
    int chapter = -1;
    int level = -1;
    int bucket = -1;
    if (!Shuffler().Config().TryGetChapterAndLevelIndex(mapName, chapter, level, bucket)) {
        VirelLog::Error("Cannot jump to map " + mapName + " since it is not in the run shuffle config");
        return;
    }
    LoadMap(mapName);
    Shuffler().OnJumpToLevel(chapter, level, bucket);
}

void RunManager::GetCurrentBucketIntroTitles(std::string& title, std::string& subtitle) const {
    const_cast<RunManager*>(this)->Shuffler().GetCurrentBucketIntroTitles(title, subtitle);
}

bool RunManager::CurrentLevelIsIntroVideo() {
    return Shuffler().GetCurrentLevelName().find("IntroVideo") != std::string::npos;
}

// ---- Experience --------------------------------------------------------------------------------------

float RunManager::GetRunCountMultiplier() const {
    const SaveGameManager* saves = Saves();
    const float runCount = static_cast<float>(saves != nullptr ? saves->GetTotalRunCount() : 0);
    return std::min(_xpMultiplierCap, _xpMultiplierByRunCount * runCount * runCount + 1.0f);
}

int RunManager::GetBaseXPValue(int chapter) const {
    if (chapter == 0) {
        return 0;
    }
    if (chapter < 0 || chapter > 7) {
        VirelLog::Error("XP chapter must be from a value less than 7 or greater than 0. Value: " +
                        std::to_string(chapter));
        return kUnknownChapterBaseXP;
    }
    return RunXpSettings().BaseForChapter(chapter);
}

int RunManager::GetMatchXP(int chapter, bool doubleXP) const {
    const float xp = GetRunCountMultiplier() * (doubleXP ? 2.0f : 1.0f) * static_cast<float>(GetBaseXPValue(chapter));
    return ClampXP(xp);
}

int RunManager::ClampXP(float xp) {
    // Clamped rather than wrapped: designer factors must never turn a large award into a loss.
    if (std::isnan(xp)) {
        return 0;
    }
    if (xp >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (xp <= static_cast<float>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(xp);
}

// ---- The end of a match -----------------------------------------------------------------------------

void RunManager::OnOutroComplete() {
    MatchManager* match = kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
    _outroComplete.Release();
    if (_endOfChapter0) {
        _endOfChapter0 = false;
        return;
    }
    _latestMatchResults = MatchResults{};
    _latestMatchResults.DidPlayerWin = match != nullptr && match->WinningTeam() == Team::Team1;
    SaveGameManager* saves = Saves();
    if (InChallengeFloor()) {
        if (saves != nullptr) {
            saves->ClearChallengeRunSave();
        }
        if (_latestMatchResults.DidPlayerWin) {
            if (saves != nullptr) {
                saves->TrySetKeyword(_currentChallengeLevel->UnlockKey + ChallengeDefinition::CHALLENGE_WON_SUFFIX,
                                     true);
            }
            HandleChallengeRewards();
            AnalyticsService::SendChallengeWon(*_currentChallengeLevel);
        } else {
            AnalyticsService::SendChallengeLost(*_currentChallengeLevel);
        }
        FadeThen(&RunManager::ShowMatchResults);
        return;
    }
    const LevelData* level = match != nullptr ? match->CurrentLevel() : nullptr;
    const bool skipWinOutro = level != nullptr && level->SkipWinOutro;
    const bool won = _latestMatchResults.DidPlayerWin;
    if (!won && saves != nullptr && !saves->CheckKeyword(FirstLostKeyWord)) {
        saves->TrySetKeyword(FirstLostKeyWord, true);
    }
    if (!won || !skipWinOutro) {
        AwardProgression();
    }
    if (!won && saves != nullptr) {
        saves->ClearRunSave();
    }
    if (skipWinOutro && won) {
        // The next level replaces this one while the blink covers the screen.
        BlinkThenContinueRun();
        return;
    }
    if (Shuffler().HasReachedEndOfGame()) {
        AnalyticsService::SendFinishedGame();
        FadeThen(&RunManager::LoadRunOutro);
        return;
    }
    FadeThen(&RunManager::ShowMatchResults);
}

void RunManager::AwardProgression() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr || saves->saveData() == nullptr) {
        return;
    }
    const MatchManager* match =
        kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
    const LevelData* level = match != nullptr ? match->CurrentLevel() : nullptr;
    const int xp = GetMatchXP(CurrentChapterIndex(), level != nullptr && level->AwardDoubleXP);
    const std::vector<CharacterTypes> lineup = saves->Lineup();
    for (CharacterTypes character : lineup) {
        CharacterProgressionResult result;
        result.Character = character;
        result.InitialXP = saves->GetCharacterXP(character);
        result.InitialLevel = saves->GetCharacterLevel(character);
        saves->AddCharacterXP(character, xp);
        result.CurrentXP = saves->GetCharacterXP(character);
        result.CurrentLevel = saves->GetCharacterLevel(character);
        const CharacterDefAsset* definition = saves->GetCharacterDefinition(character);
        for (int reached = result.InitialLevel + 1; reached <= result.CurrentLevel; ++reached) {
            CharacterLevelReward reward;
            if (definition != nullptr && definition->TryGetRewardForReachingLevel(reached, reward)) {
                const bool heroine = character == CharacterTypes::Virel;
                switch (reward.Type) {
                case RewardTypes::HPBonus:
                    if (NightmareData* nightmare = saves->IsNightmareRun() ? saves->GetNightmareData() : nullptr) {
                        nightmare->GainHP(character);
                    }
                    break;
                case RewardTypes::AbilityUnlock:
                    if (heroine) {
                        saves->UnlockVirelAbility(reward.GetAbilityUnlock());
                        saves->AcquireVirelAbility(reward.GetAbilityUnlock());
                    }
                    break;
                case RewardTypes::MemoriaUnlock:
                    if (heroine) {
                        saves->UnlockVirelMemoria(reward.GetMemoriaUnlock());
                        saves->AcquireVirelMemoria(reward.GetMemoriaUnlock());
                    }
                    break;
                case RewardTypes::MemoriaGiftToVirel:
                    saves->UnlockVirelMemoria(reward.GetMemoriaUnlock());
                    saves->AcquireVirelMemoria(reward.GetMemoriaUnlock());
                    break;
                default:
                    break;
                }
            }
            AnalyticsService::SendLevelUpEvent(character, reached);
        }
        if (character == CharacterTypes::Virel) {
            _latestMatchResults.VirelProgression = result;
        } else {
            _latestMatchResults.AllyProgression.push_back(result);
        }
    }
    AbilityMasteryResult& mastery = _latestMatchResults.AbilityProgression;
    mastery.Ability = saves->VirelAbility();
    unsigned current = 0;
    unsigned target = 0;
    saves->GetMasteryData(mastery.Ability, current, target);
    mastery.PreviousMastery = static_cast<int>(std::min<unsigned>(current, std::numeric_limits<int>::max()));
    saves->IncreaseAbilityMastery();
    saves->GetMasteryData(mastery.Ability, current, target);
    mastery.CurrentMastery = static_cast<int>(std::min<unsigned>(current, std::numeric_limits<int>::max()));
}

void RunManager::HandleChallengeRewards() {
    SaveGameManager* saves = Saves();
    if (saves == nullptr || _currentChallengeLevel == nullptr ||
        _currentChallengeLevel->RewardCharacter == CharacterTypes::None) {
        return;
    }
    _latestMatchResults.DidRecruitChallengeCharacter =
        saves->TryAddCharacterFromChallenges(_currentChallengeLevel->RewardCharacter);
}

// ---- Screens -----------------------------------------------------------------------------------------

void RunManager::FadeThen(void (RunManager::*action)()) {
    engine::Ref<RunManager> self(this);
    auto run = [self, action] {
        if (RunManager* manager = self.get()) {
            (manager->*action)();
        }
    };
    if (kestrel::Service<UIFadeManager>::IsValid()) {
        kestrel::Service<UIFadeManager>::Instance()->Fade(std::move(run), kFadeSeconds);
        return;
    }
    // Without the interface scene there is no screen to fade: the same second passes before the action.
    _fade = StartCoroutine(FadeRoutine(action));
}

engine::Routine RunManager::FadeRoutine(void (RunManager::*action)()) {
    co_await engine::WaitForSecondsRealtime{kFadeSeconds};
    (this->*action)();
}

void RunManager::BlinkThenContinueRun() {
    if (!kestrel::Service<TransitionManager>::IsValid()) {
        ContinueRun();
        return;
    }
    engine::Ref<RunManager> self(this);
    kestrel::Service<TransitionManager>::Instance()->PlayTransitionOutIn<BlinkTransition>(
        [self] {
            if (RunManager* manager = self.get()) {
                manager->ContinueRun();
            }
        },
        nullptr, nullptr);
}

void RunManager::ShowMatchResults() { SetState(GameStateManager::ApplicationState::MatchResults); }
void RunManager::ShowRunLose() { SetState(GameStateManager::ApplicationState::RunLost); }
// Through the state service, which brings the lobby scene back when the player is elsewhere.
void RunManager::ShowLobbyScreen() {
    if (kestrel::Service<GameStateManager>::IsValid()) {
        kestrel::Service<GameStateManager>::Instance()->ShowLobbyScreen();
    }
}

void RunManager::LoadRunOutro() { engine::SceneManager::LoadSceneAsync(kRunOutroScene, engine::LoadSceneMode::Single); }

} // namespace virel
