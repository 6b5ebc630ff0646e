// A whole story run played headless: every level slot from chapter 1 to the
// last, each match won by knocking out the opposing team, the results handed
// over after each match and the run carried on the way the screens do.
#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/io/Resources.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/RunXPSettings.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/MetaGame/NightmareSettings.h"
#include "tests/support/MatchHarness.h"

namespace {

using namespace virel;
using State = GameStateManager::ApplicationState;

struct PlayedLevel {
    int chapter = 0;
    int level = 0;
    std::string scene;
    MatchResults results;
    friend bool operator==(const PlayedLevel& a, const PlayedLevel& b) {
        return a.chapter == b.chapter && a.level == b.level && a.scene == b.scene;
    }
};

class WholeRun : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        engine::SceneManager::RegisterBuilder(RunManager::kRunOutroScene, [](engine::Scene&) {});
        RunManager::OnFinishedGame.Add(this, [this] { ++finishedGame; }, engine::ListenerLifetime::Persistent);
    }
    void TearDown() override {
        if (states != nullptr) {
            states->OnStateEnter.RemoveAll(this);
        }
        for (const std::string& name : builtScenes) {
            engine::SceneManager::UnregisterBuilder(name);
        }
        RunManager::OnFinishedGame.RemoveAll(this);
        engine::SceneManager::UnregisterBuilder(RunManager::kRunOutroScene);
        MatchHarness::TearDown();
    }

    void AddServices() {
        AddSaveService();
        AddRunService();
        auto* holder = engine::GameObject::Create("GameState");
        engine::DontDestroyOnLoad(holder);
        states = holder->AddComponent<GameStateManager>();
    }

    MatchManager* CurrentMatch() {
        return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
    }

    // What the loadout does, then every opponent knocked out; false when the match never concludes.
    bool WinLoadedMatch() {
        // The previous match leaves with its scene at the end of the frame that loads the next.
        match = nullptr;
        teams = nullptr;
        Frames(1);
        if (!RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 60)) {
            ADD_FAILURE() << "the match never set up";
            return false;
        }
        match = CurrentMatch();
        teams = kestrel::Service<TeamManager>::Instance();
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu};
        if (!StartMatch()) {
            ADD_FAILURE() << "the player's first turn never started";
            return false;
        }
        for (PawnHandler* opponent : TeamOf(Team::Team2)) {
            if (!KnockOut(opponent)) {
                ADD_FAILURE() << "a knock-out never completed";
                return false;
            }
        }
        if (!RunUntil([this] { return match->CurrentState() == MatchManager::State::Concluded; }, 120)) {
            ADD_FAILURE() << "the match did not conclude: " << TeamOf(Team::Team2).size() << " opponents left, state "
                          << static_cast<int>(match->CurrentState());
            return false;
        }
        return true;
    }

    // Plays the run to its end from a fresh record; the levels in the order played.
    // Rest floors and the story pieces are no fight and award nothing; the restfloor and story suites play
    // them. These runs walk the shipped slots without them.
    void UseShippedRunWithoutRestFloors() {
        std::optional<engine::Json> config = engine::Resources::LoadJson("runs/RunShuffleConfig");
        ASSERT_TRUE(config.has_value());
        for (auto& [name, chapter] : config->items()) {
            if (name.rfind("Chapter", 0) != 0 || !chapter.is_array()) {
                continue;
            }
            engine::Json kept = engine::Json::array();
            for (const engine::Json& slot : chapter) {
                const engine::Json& scenes = slot["BucketList"];
                const bool restFloor = std::any_of(scenes.begin(), scenes.end(), [](const engine::Json& scene) {
                    const std::string name = scene.get<std::string>();
                    return name.rfind("Level_RestFloor", 0) == 0 || name.find("IntroVideo") != std::string::npos;
                });
                if (!restFloor) {
                    kept.push_back(slot);
                }
            }
            chapter = kept;
        }
        run->Shuffler().SetConfig(RunShuffleConfig::FromJson(*config, "shipped run without rest floors and story pieces"));
    }

    std::vector<PlayedLevel> PlayWholeRun() {
        std::vector<PlayedLevel> played;
        UseShippedRunWithoutRestFloors();
        run->StartRun();
        // What the first rest floor would hand the heroine; mastering it keeps it for later runs.
        save->AcquireVirelAbility(AbilityTypes::PowerShot);
        for (int guard = 0; guard < 40; ++guard) {
            PlayedLevel level{run->CurrentChapterIndex(), run->CurrentLevelIndex(), run->CurrentMapSceneName, {}};
            EXPECT_TRUE(WinLoadedMatch()) << "level " << level.chapter << "." << level.level << " " << level.scene;
            const bool last = run->Shuffler().HasReachedEndOfGame();
            if (last) {
                EXPECT_TRUE(RunUntil([] { return engine::SceneManager::IsSceneLoaded(RunManager::kRunOutroScene); }, 300))
                    << "the last level leads to the run's outro";
            } else {
                EXPECT_TRUE(RunUntil([this] { return states->CurrentApplicationState() == State::MatchResults; }, 300));
            }
            level.results = run->LatestMatchResults();
            played.push_back(level);
            // The progress screen's way on, and the run outro's at the end.
            run->ContinueRun();
            if (last) {
                RunUntil([this] { return states->CurrentApplicationState() == State::Lobby; }, 300);
                break;
            }
        }
        return played;
    }

    // The run walks these slots instead of the shipped ones; level scenes named here are built by BuildLevel.
    void UseRunConfig(const char* json) {
        run->Shuffler().SetConfig(RunShuffleConfig::FromJson(engine::Json::parse(json), "test run"));
    }
    void BuildLevel(const std::string& name, const engine::Json& levelFields) {
        const engine::Json level = {{"name", "Level"}, {"components", {{{"type", "LevelData"}, {"fields", levelFields}}}}};
        engine::SceneManager::RegisterBuilder(name, [level](engine::Scene& scene) {
            engine::Templates::Build(level, "test level", nullptr, &scene);
        });
        builtScenes.push_back(name);
    }
    // Every state entered from now on, in order.
    void JournalStates() {
        states->OnStateEnter.Add(this, [this](State state) { statesEntered.push_back(state); },
                                 engine::ListenerLifetime::Persistent);
    }
    bool Entered(State state) const {
        return std::find(statesEntered.begin(), statesEntered.end(), state) != statesEntered.end();
    }

    GameStateManager* states = nullptr;
    int finishedGame = 0;
    std::vector<std::string> builtScenes;
    std::vector<State> statesEntered;
};

TEST_F(WholeRun, PlaysEverySlotInOrderAwardingExperienceAndNeverRepeatingASceneBeforeItsBagIsEmpty) {
    MatchSeed::SetFixed(4242);
    AddServices();
    AddAnalyticsService();
    const auto started = std::chrono::steady_clock::now();
    const std::vector<PlayedLevel> played = PlayWholeRun();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ whole run ] " << played.size() << " matches in " << seconds << " s\n";

    const RunShuffleConfig& config = run->Shuffler().Config();
    std::vector<std::pair<int, int>> expectedSlots;
    for (int chapter = 1; chapter <= 7; ++chapter) {
        for (int level = 0; level < config.GetLevelCountForChapter(chapter); ++level) {
            expectedSlots.emplace_back(chapter, level);
        }
    }
    std::vector<std::pair<int, int>> slots;
    for (const PlayedLevel& level : played) {
        slots.emplace_back(level.chapter, level.level);
    }
    ASSERT_EQ(slots, expectedSlots) << "every slot once, chapter by chapter";

    const RunXPSettings& xp = run->RunXpSettings();
    const float multiplier = run->GetRunCountMultiplier();
    EXPECT_FLOAT_EQ(multiplier, 1.2f) << "first run";
    const CharacterDefAsset* heroine = save->GetCharacterDefinition(CharacterTypes::Virel);
    const CharacterDefAsset* ally = save->GetCharacterDefinition(CharacterTypes::Lu);
    ASSERT_NE(heroine, nullptr);
    ASSERT_NE(ally, nullptr);
    unsigned masteryCurrent = 0;
    unsigned masteryTarget = 0;
    int heroineXP = 0;
    int allyXP = 0;
    int uses = 0;
    for (const PlayedLevel& level : played) {
        const RunBucket* bucket = run->Shuffler().GetBucket(level.chapter, level.level);
        ASSERT_NE(bucket, nullptr);
        EXPECT_NE(std::find(bucket->BucketList.begin(), bucket->BucketList.end(), level.scene), bucket->BucketList.end())
            << level.scene << " belongs to its slot";
        const MatchResults& results = level.results;
        EXPECT_TRUE(results.DidPlayerWin);
        const int award = static_cast<int>(multiplier * static_cast<float>(xp.BaseForChapter(level.chapter)));
        ASSERT_GT(award, 0);
        EXPECT_EQ(results.VirelProgression.Character, CharacterTypes::Virel);
        EXPECT_EQ(results.VirelProgression.InitialXP, heroineXP);
        heroineXP = std::min(heroineXP + award, heroine->MaxXP());
        EXPECT_EQ(results.VirelProgression.CurrentXP, heroineXP) << "chapter " << level.chapter;
        EXPECT_EQ(results.VirelProgression.CurrentLevel, heroine->GetLevelFromXP(heroineXP));
        ASSERT_EQ(results.AllyProgression.size(), 1u) << "one entry per ally of the lineup";
        EXPECT_EQ(results.AllyProgression[0].Character, CharacterTypes::Lu);
        EXPECT_EQ(results.AllyProgression[0].InitialXP, allyXP);
        allyXP = std::min(allyXP + award, ally->MaxXP());
        EXPECT_EQ(results.AllyProgression[0].CurrentXP, allyXP);
        EXPECT_EQ(results.AbilityProgression.Ability, AbilityTypes::PowerShot);
        EXPECT_EQ(results.AbilityProgression.PreviousMastery, uses);
        save->GetMasteryData(AbilityTypes::PowerShot, masteryCurrent, masteryTarget);
        uses = std::min(uses + 1, static_cast<int>(masteryTarget));
        EXPECT_EQ(results.AbilityProgression.CurrentMastery, uses);
        EXPECT_EQ(results.WasAnyProgressMade(),
                  results.VirelProgression.InitialXP != heroineXP || results.AllyProgression[0].InitialXP != allyXP ||
                      results.AbilityProgression.PreviousMastery != uses)
            << "nothing is left to gain once everything is at its top";
    }
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Virel), heroineXP);
    EXPECT_EQ(save->GetCharacterLevel(CharacterTypes::Virel), heroine->MaxLevel())
        << "a whole first run takes the heroine to her top level";
    const auto count = [this](const char* name) {
        return static_cast<int>(std::count(analyticsEvents.begin(), analyticsEvents.end(), name));
    };
    EXPECT_EQ(count("characterLevelUp"), (heroine->MaxLevel() - 1) + (ally->GetLevelFromXP(allyXP) - 1))
        << "one level-up event per level gained";
    ASSERT_LT(masteryTarget, played.size()) << "the shipped mastery target is reachable in one run";
    EXPECT_EQ(count("abilityMastered"), 1);
    EXPECT_EQ(count("runStarted"), 1);
    EXPECT_EQ(count("finishedGame"), 1);

    // The bag of each slot holds the rest of its scenes: what was drawn is no longer in it.
    for (const PlayedLevel& level : played) {
        const int hash = RunShuffler::GetBucketHash(level.chapter, level.level);
        const auto& bags = save->RunShuffleData().BucketData;
        const auto bag = std::find_if(bags.begin(), bags.end(), [hash](const BucketSave& b) { return b.Hash == hash; });
        ASSERT_NE(bag, bags.end());
        const RunBucket* bucket = run->Shuffler().GetBucket(level.chapter, level.level);
        const int drawn = static_cast<int>(std::find(bucket->BucketList.begin(), bucket->BucketList.end(), level.scene) -
                                           bucket->BucketList.begin());
        EXPECT_EQ(std::count(bag->Indexes.begin(), bag->Indexes.end(), drawn), 0);
        EXPECT_EQ(bag->Indexes.size(), bucket->BucketList.size() - 1);
    }
    EXPECT_EQ(finishedGame, 1);
    EXPECT_TRUE(save->GetPlayerFinishedGame());
    EXPECT_FALSE(save->ActiveRunExists());
    EXPECT_EQ(save->FurthestChapterReached(), 7);
    EXPECT_EQ(states->CurrentApplicationState(), State::Lobby);

    // The mastered ability is the heroine's from the start of every later run.
    run->StartRun();
    EXPECT_NE(std::find(save->GetAcquiredVirelAbilities().begin(), save->GetAcquiredVirelAbilities().end(),
                        AbilityTypes::PowerShot),
              save->GetAcquiredVirelAbilities().end());
    EXPECT_EQ(save->GetTotalRunCount(), 2);
}

TEST_F(WholeRun, TheSameSeedPlaysTheSameRunAndLaterRunsEmptyEachBagBeforeRepeating) {
    MatchSeed::SetFixed(77);
    AddServices();
    std::map<int, std::vector<std::string>> scenesBySlot;
    std::vector<std::vector<PlayedLevel>> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(PlayWholeRun());
        for (const PlayedLevel& level : runs.back()) {
            scenesBySlot[RunShuffler::GetBucketHash(level.chapter, level.level)].push_back(level.scene);
        }
    }
    for (const auto& [hash, scenes] : scenesBySlot) {
        const RunBucket* bucket = run->Shuffler().GetBucket(hash / 100, hash % 100);
        ASSERT_NE(bucket, nullptr);
        const std::size_t n = bucket->BucketList.size();
        for (std::size_t start = 0; start + n <= scenes.size(); start += n) {
            const std::set<std::string> round(scenes.begin() + static_cast<long>(start),
                                              scenes.begin() + static_cast<long>(start + n));
            EXPECT_EQ(round.size(), n) << "slot " << hash << ": every variant once before any repeats";
        }
    }

    // A second player with the same seed, from a fresh record, plays the same three runs.
    save->CreateNewSaveData(false);
    save->saveData()->RunShufflerData.ChapterIndex = 1;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PlayWholeRun(), runs[static_cast<std::size_t>(i)]) << "run " << i + 1;
    }
}

TEST_F(WholeRun, LosingAStoryMatchStillAwardsExperienceEndsTheRunAndMarksTheFirstLoss) {
    MatchSeed::SetFixed(5);
    AddServices();
    UseShippedRunWithoutRestFloors();
    run->StartRun();
    Frames(1);
    ASSERT_TRUE(RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 60));
    match = CurrentMatch();
    teams = kestrel::Service<TeamManager>::Instance();
    save->Lineup() = {CharacterTypes::Virel};
    ASSERT_TRUE(StartMatch());
    for (PawnHandler* mine : TeamOf(Team::Team1)) {
        ASSERT_TRUE(KnockOut(mine));
    }
    ASSERT_TRUE(RunUntil([this] { return states->CurrentApplicationState() == State::MatchResults; }, 400));
    const MatchResults results = run->LatestMatchResults();
    EXPECT_FALSE(results.DidPlayerWin);
    EXPECT_GT(results.VirelProgression.CurrentXP, results.VirelProgression.InitialXP);
    EXPECT_TRUE(save->CheckKeyword(RunManager::FirstLostKeyWord));
    EXPECT_FALSE(save->ActiveRunExists());
    EXPECT_TRUE(save->Lineup().empty());

    run->ExitRun();
    EXPECT_TRUE(RunUntil([this] { return states->CurrentApplicationState() == State::RunLost; }, 120));
}

TEST_F(WholeRun, ResumingReloadsTheCursorsLevelAndJumpingNeedsAConfiguredMap) {
    MatchSeed::SetFixed(6);
    AddServices();
    run->StartRun();
    Frames(2);
    const RunShufflerSave before = save->RunShuffleData();
    const std::string scene = run->CurrentMapSceneName;
    run->ContinueRunFromSave();
    Frames(2);
    EXPECT_EQ(run->CurrentMapSceneName, scene);
    EXPECT_EQ(save->RunShuffleData().ChapterIndex, before.ChapterIndex);
    EXPECT_EQ(save->RunShuffleData().LevelIndex, before.LevelIndex);
    EXPECT_EQ(save->RunShuffleData().BucketIndex, before.BucketIndex);

    run->JumpToMap("NoSuchMap");
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Cannot jump to map NoSuchMap since it is not in the run shuffle config"));
    EXPECT_EQ(run->CurrentMapSceneName, scene);

    int chapter = 0;
    int level = 0;
    int bucket = 0;
    const std::string target = run->Shuffler().Config().GetLevelBucketsForChapter(4).back().BucketList[1];
    ASSERT_TRUE(run->Shuffler().Config().TryGetChapterAndLevelIndex(target, chapter, level, bucket));
    run->JumpToMap(target);
    Frames(2);
    EXPECT_EQ(run->CurrentMapSceneName, target);
    EXPECT_EQ(run->CurrentChapterIndex(), chapter);
    EXPECT_EQ(run->CurrentLevelIndex(), level);
    EXPECT_TRUE(engine::SceneManager::IsSceneLoaded(RunManager::kMatchScene));
}

TEST_F(WholeRun, ANightmareRunStartsAtChapterThreeWithTheFirstTwoAllies) {
    MatchSeed::SetFixed(7);
    AddServices();
    run->StartNightmareRun();
    Frames(2);
    EXPECT_EQ(run->CurrentChapterIndex(), 3);
    EXPECT_EQ(run->CurrentLevelIndex(), 0);
    const std::vector<CharacterTypes>& allies = run->CharacterDefinitions()->AllAllies();
    ASSERT_GE(allies.size(), 2u);
    EXPECT_EQ(save->Roster(), (std::vector<CharacterTypes>{allies[0], allies[1]}));
    EXPECT_EQ(save->GetTotalRunCount(), 1);
    EXPECT_TRUE(save->IsNightmareRun());
    ASSERT_NE(save->GetNightmareData(), nullptr);
    for (CharacterTypes character : run->NightmareSettings().StartingCharacters) {
        EXPECT_GT(save->GetNightmareData()->GetCurrentHP(character), 0) << ToString(character);
    }
    for (CharacterTypes ally : {allies[0], allies[1]}) {
        EXPECT_GT(save->GetNightmareData()->GetCurrentHP(ally), 0) << "a joining ally starts with its level's hit points";
    }
    EXPECT_EQ(save->VirelAbility(), run->NightmareSettings().StartingAbilities.front());
    EXPECT_EQ(save->FurthestChapterReached(), 3);
}

TEST_F(WholeRun, TheTutorialsScriptedLossCompletesItAndItsOutroDoesNothingMore) {
    MatchSeed::SetFixed(8);
    AddSaveService(false);
    AddRunService();
    auto* holder = engine::GameObject::Create("GameState");
    engine::DontDestroyOnLoad(holder);
    states = holder->AddComponent<GameStateManager>();
    AddAnalyticsService();
    run->StartRun();
    EXPECT_EQ(run->CurrentChapterIndex(), 0);
    EXPECT_EQ(run->CurrentMapSceneName, run->Shuffler().Config().GetAllTutorialScenes().front());
    Frames(1);
    ASSERT_TRUE(RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 60));
    match = CurrentMatch();
    teams = kestrel::Service<TeamManager>::Instance();
    ASSERT_TRUE(StartMatch());
    run->SetEndOfChapter0();
    EXPECT_EQ(states->CurrentApplicationState(), State::RunLost);
    EXPECT_TRUE(save->IsTutorialCompleted());
    EXPECT_EQ(run->CurrentChapterIndex(), 1);
    EXPECT_EQ(run->CurrentLevelIndex(), 0);
    bool outroComplete = false;
    match->OnOutroComplete.Add([&outroComplete] { outroComplete = true; });
    match->ForcePlayerLoseMatch();
    ASSERT_TRUE(RunUntil([&outroComplete] { return outroComplete; }, 400));
    Frames(90);
    EXPECT_EQ(states->CurrentApplicationState(), State::RunLost) << "no results screen after the scripted loss";
    EXPECT_FALSE(save->CheckKeyword(RunManager::FirstLostKeyWord));
    EXPECT_EQ(std::find(analyticsEvents.begin(), analyticsEvents.end(), "runStarted"), analyticsEvents.end())
        << "the tutorial is no run of its own";
    EXPECT_NE(std::find(analyticsEvents.begin(), analyticsEvents.end(), "tutorialFinish"), analyticsEvents.end());
}

TEST_F(WholeRun, AWonChallengeMarksItsKeywordAndRecruitsItsRewardCharacterOnce) {
    MatchSeed::SetFixed(9);
    AddServices();
    const auto& sets = run->ChallengeDefinitions().ChallengeSets;
    ASSERT_FALSE(sets.empty());
    const std::shared_ptr<ChallengeDefinition> challenge = sets[0].ChallengeList[0];
    ASSERT_NE(challenge->RewardCharacter, CharacterTypes::None);
    const RunShufflerSave cursor = save->RunShuffleData();
    run->StartChallengeLevel(challenge);
    EXPECT_TRUE(run->InChallengeFloor());
    EXPECT_EQ(run->CurrentMapSceneName, challenge->Scene);
    ASSERT_TRUE(WinLoadedMatch());
    ASSERT_TRUE(RunUntil([this] { return states->CurrentApplicationState() == State::MatchResults; }, 300));
    const MatchResults results = run->LatestMatchResults();
    EXPECT_TRUE(results.DidPlayerWin);
    EXPECT_TRUE(results.DidRecruitChallengeCharacter);
    EXPECT_FALSE(results.WasAnyProgressMade()) << "a challenge gives no experience";
    EXPECT_TRUE(save->CheckKeyword(challenge->UnlockKey + ChallengeDefinition::CHALLENGE_WON_SUFFIX));
    EXPECT_EQ(save->RecruitsFromChallenges(), (std::vector<CharacterTypes>{challenge->RewardCharacter}));
    EXPECT_EQ(save->RunShuffleData().ChapterIndex, cursor.ChapterIndex) << "the story cursor stays";
    EXPECT_EQ(save->RunShuffleData().LevelIndex, cursor.LevelIndex);
}

TEST_F(WholeRun, AnIntroVideoLevelLoadsAloneAsASlideShowAndTheRunGoesOnFromIt) {
    MatchSeed::SetFixed(10);
    AddServices();
    engine::SceneManager::RegisterBuilder("Chapter1_IntroVideo", [](engine::Scene&) {});
    builtScenes.push_back("Chapter1_IntroVideo");
    UseRunConfig(R"({"chapter0SceneInfos": [{"Scene": "Level_OpenField"}],
                     "Chapter1": [{"BucketList": ["Chapter1_IntroVideo"]}, {"BucketList": ["Level_OpenField"]}]})");
    JournalStates();
    run->StartRun();
    EXPECT_TRUE(run->CurrentLevelIsIntroVideo());
    Frames(3);
    EXPECT_TRUE(engine::SceneManager::IsSceneLoaded("Chapter1_IntroVideo"));
    EXPECT_FALSE(engine::SceneManager::IsSceneLoaded(RunManager::kMatchScene)) << "a slide show is not a match";
    EXPECT_EQ(states->CurrentApplicationState(), State::SlideShow);
    EXPECT_EQ(statesEntered, (std::vector<State>{State::SlideShow})) << "from the loading state the run started in";

    // The slide show's end continues the run into a real match.
    run->ContinueRun();
    EXPECT_FALSE(run->CurrentLevelIsIntroVideo());
    EXPECT_TRUE(WinLoadedMatch());
    EXPECT_FALSE(engine::SceneManager::IsSceneLoaded("Chapter1_IntroVideo"));
}

TEST_F(WholeRun, AWinThatSkipsItsOutroAwardsNothingAndBlinksStraightIntoTheNextLevel) {
    MatchSeed::SetFixed(11);
    AddServices();
    BuildLevel("Level_SkipsOutro", {{"_levelAsset", "OpenField"}, {"SkipWinOutro", true}});
    UseRunConfig(R"({"chapter0SceneInfos": [{"Scene": "Level_OpenField"}],
                     "Chapter1": [{"BucketList": ["Level_SkipsOutro"]}, {"BucketList": ["Level_OpenField"]}]})");
    run->StartRun();
    save->AcquireVirelAbility(AbilityTypes::PowerShot);
    ASSERT_TRUE(WinLoadedMatch());
    JournalStates();
    bool blinked = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            blinked = blinked || (kestrel::Service<TransitionManager>::IsValid() &&
                                  kestrel::Service<TransitionManager>::Instance()->IsTransitioning());
            return run->CurrentMapSceneName == "Level_OpenField" && CurrentMatch() != nullptr &&
                   CurrentMatch()->IsSetupFullyCompleted;
        },
        600))
        << "the next level follows without a results screen";
    EXPECT_TRUE(blinked) << "the interface's blink covers the change";
    EXPECT_FALSE(Entered(State::MatchResults));
    EXPECT_EQ(run->CurrentLevelIndex(), 1);
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Virel), 0) << "no experience for a level that skips its outro";
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Lu), 0);
    unsigned current = 0;
    unsigned target = 0;
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    EXPECT_EQ(current, 0u) << "and no mastery step";
    EXPECT_TRUE(save->ActiveRunExists());
}

TEST_F(WholeRun, LosingOnTheLastLevelEndsTheRunAndStillLoadsTheRunOutroThroughTheScreenFade) {
    MatchSeed::SetFixed(12);
    AddServices();
    AddAnalyticsService();
    run->StartRun();
    Frames(2);
    const RunShuffleConfig& config = run->Shuffler().Config();
    const std::vector<const RunBucket*> slots = config.GetAllBuckets();
    const std::string last = slots.back()->BucketList.front();
    int chapter = 0;
    int level = 0;
    int bucket = 0;
    ASSERT_TRUE(config.TryGetChapterAndLevelIndex(last, chapter, level, bucket));
    // The last slot's scene may also stand in earlier slots: put the cursor on the last slot itself.
    run->JumpToMap(last);
    run->Shuffler().OnJumpToLevel(7, config.GetLevelCountForChapter(7) - 1, 0);
    ASSERT_TRUE(run->Shuffler().HasReachedEndOfGame());
    Frames(1);
    ASSERT_TRUE(RunUntil([this] { return CurrentMatch() != nullptr && CurrentMatch()->IsSetupFullyCompleted; }, 60));
    match = CurrentMatch();
    teams = kestrel::Service<TeamManager>::Instance();
    save->Lineup() = {CharacterTypes::Virel};
    ASSERT_TRUE(StartMatch());
    JournalStates();
    bool outroComplete = false;
    match->OnOutroComplete.Add([&outroComplete] { outroComplete = true; });
    for (PawnHandler* mine : TeamOf(Team::Team1)) {
        ASSERT_TRUE(KnockOut(mine));
    }
    ASSERT_TRUE(RunUntil([&outroComplete] { return outroComplete; }, 600));
    ASSERT_TRUE(kestrel::Service<UIFadeManager>::IsValid()) << "the match scene loads the interface and its fade";
    EXPECT_TRUE(kestrel::Service<UIFadeManager>::Instance()->IsFading());
    EXPECT_TRUE(RunUntil([] { return engine::SceneManager::IsSceneLoaded(RunManager::kRunOutroScene); }, 30))
        << "the fade's callback loads the outro at once, under the fading capture";
    EXPECT_FALSE(Entered(State::MatchResults));
    EXPECT_FALSE(save->ActiveRunExists()) << "the lost run is over";
    EXPECT_TRUE(save->CheckKeyword(RunManager::FirstLostKeyWord));
    EXPECT_GT(save->GetCharacterXP(CharacterTypes::Virel), 0) << "a loss still gives its experience";
    EXPECT_EQ(std::count(analyticsEvents.begin(), analyticsEvents.end(), "finishedGame"), 1);
    EXPECT_EQ(finishedGame, 0) << "only completing the last level finishes the game";
    EXPECT_FALSE(save->GetPlayerFinishedGame());
}

} // namespace
