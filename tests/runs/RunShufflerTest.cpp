/*
 * Checks the shuffler that picks the level scenes of a run, and the configurations it draws from.
 * A chapter is a list of slots, and a slot holds its variant scenes in BucketList. The cursor
 * (chapter, level, variant) and the indexes still to be drawn for a slot live in the save record,
 * which tests and shuffler share. The fixture tests place that cursor by hand over a small
 * configuration, call the shuffler and read the cursor back. The tests without the fixture load
 * the shipped data and check scene names and the positions the game relies on.
 */
#include <set>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/Core/RunShuffler/RunConfig.h"
#include "game/Core/RunShuffler/RunShuffleConfig.h"
#include "game/Core/RunShuffler/RunShuffler.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace virel;

// Parses a new object on each call. Chapter 2 has an empty slot in the middle, and chapters 4 to 6
// are absent, so both kinds of gap can be tested.
std::shared_ptr<RunShuffleConfig> Config() {
    return RunShuffleConfig::FromJson(engine::Json::parse(R"({
        "chapter0SceneInfos": [{"Scene": "T0", "IntroTitle": "t0"}, {"Scene": "T1"}],
        "Chapter1": [{"BucketList": ["A", "B", "C"], "IntroTitle": "one"}, {"BucketList": ["D"]}],
        "Chapter2": [{"BucketList": ["E"]}, {"BucketList": []}, {"BucketList": ["F", "G"]}],
        "Chapter3": [{"BucketList": ["H"]}],
        "Chapter7": [{"BucketList": ["Z"]}]
    })"),
                                      "test config");
}

// Creates the save manager and its record before a test touches the shuffler, because the cursor
// the shuffler moves is kept in that record.
class Shuffler : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        save = engine::GameObject::Create("Saves")->AddComponent<SaveGameManager>();
        save->CreateNewSaveData(false);
        shuffler.SetConfig(Config());
    }
    // Returns a reference into the record, so writing through it moves the cursor the shuffler
    // reads. A copy would leave the shuffler where it was.
    RunShufflerSave& cursor() { return save->RunShuffleData(); }

    SaveGameManager* save = nullptr;
    RunShuffler shuffler;
};

TEST_F(Shuffler, AnEmptySlotIsLoggedAndLeftOutOfItsChapter) {
    const auto config = Config();
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Chapter2[1] has an empty BucketList and is skipped"));
    // Three slots are written for chapter 2 and two remain. The later slot moves up, so F and G
    // are found at index 1 and not 2.
    ASSERT_EQ(config->GetLevelCountForChapter(2), 2);
    EXPECT_EQ(config->GetLevelBucketsForChapter(2)[1].BucketList, (std::vector<std::string>{"F", "G"}));
    EXPECT_EQ(config->GetLevelCountForChapter(0), 2);
    EXPECT_EQ(config->GetLevelCountForChapter(4), 0);
    // The order is chapter, then slot, then variant. The tutorial's T0 and T1 are not part of this
    // list.
    EXPECT_EQ(config->GetAllNormalLevelScenes(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "Z"}));
}

TEST_F(Shuffler, ASlotOfThreeVariantsGivesEachOnceBeforeRefilling) {
    cursor().ChapterIndex = 1;
    cursor().LevelIndex = 0;
    // Three draws empty the bag of this slot and the fourth fills it again. Sets are compared
    // because the order within a round is left to chance; a repeat within a round would leave the
    // set with fewer than three members.
    for (int round = 0; round < 3; ++round) {
        std::set<int> drawn;
        for (int i = 0; i < 3; ++i) {
            drawn.insert(shuffler.GetNextBucketIndex());
        }
        EXPECT_EQ(drawn, (std::set<int>{0, 1, 2})) << "round " << round;
    }
    ASSERT_EQ(cursor().BucketData.size(), 1u);
    // The hash is chapter * 100 + level: chapter 1, level 0 gives 100, and chapter 2, level 5
    // gives 205. Two slots therefore stay distinct as long as level indexes are below 100. Nine
    // draws have left a single entry, so refilling reuses the bag.
    EXPECT_EQ(cursor().BucketData[0].Hash, 100);
    EXPECT_EQ(RunShuffler::GetBucketHash(2, 5), 205);
}

TEST_F(Shuffler, NewRunsStartInTheTutorialOrAtChapterOne) {
    shuffler.StartNewRun();
    EXPECT_EQ(shuffler.GetCurrentChapterIndex(), 0);
    EXPECT_EQ(shuffler.GetCurrentBucketIndex(), 0);
    EXPECT_EQ(shuffler.GetCurrentLevelName(), "T0");
    EXPECT_TRUE(save->ActiveRunExists());

    // Leftovers of an earlier run. The next start has to reset the three of them: chapter to 1,
    // level to 0 and the opponent team to -1.
    cursor().ChapterIndex = 3;
    cursor().LevelIndex = 1;
    cursor().OpponentTeamIndex = 2;
    shuffler.StartNewRun();
    EXPECT_EQ(shuffler.GetCurrentChapterIndex(), 1);
    EXPECT_EQ(shuffler.GetCurrentLevelIndex(), 0);
    EXPECT_EQ(cursor().OpponentTeamIndex, -1);
    // The first slot of chapter 1 has three variants, so the test checks membership and not one
    // fixed name.
    const std::vector<std::string> scenes{"A", "B", "C"};
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), shuffler.GetCurrentLevelName()), scenes.end());
}

TEST_F(Shuffler, ProgressWalksSlotsAndChaptersAndStopsAtTheLastSlot) {
    cursor().ChapterIndex = 0;
    cursor().LevelIndex = 1;
    EXPECT_FALSE(shuffler.HasReachedEndOfGame()) << "never in the tutorial";
    shuffler.ProgressToNextLevel();
    // Level 1 was the last tutorial slot, so the step crosses into chapter 1.
    EXPECT_EQ(std::make_pair(cursor().ChapterIndex, cursor().LevelIndex), std::make_pair(1, 0));
    shuffler.ProgressToNextLevel();
    shuffler.ProgressToNextLevel();
    // Chapter 1 has two slots: the first step goes to (1, 1), the second to (2, 0).
    EXPECT_EQ(std::make_pair(cursor().ChapterIndex, cursor().LevelIndex), std::make_pair(2, 0));
    EXPECT_EQ(shuffler.GetCurrentLevelName(), "E");

    // Starting at chapter 3 parks the cursor on the last slot of chapter 2, index 1 here because
    // the empty slot is gone. The next progress step then enters chapter 3 at its first slot.
    shuffler.StartRunAtChapter(3);
    EXPECT_EQ(std::make_pair(cursor().ChapterIndex, cursor().LevelIndex), std::make_pair(2, 1));
    // 201 is the hash of chapter 2, level 1.
    EXPECT_NE(std::find_if(cursor().BucketData.begin(), cursor().BucketData.end(),
                           [](const BucketSave& bag) { return bag.Hash == 201; }),
              cursor().BucketData.end())
        << "the shortcut draws from the last slot of chapter 2";
    shuffler.ProgressToNextLevel();
    EXPECT_EQ(std::make_pair(cursor().ChapterIndex, cursor().LevelIndex), std::make_pair(3, 0));

    // Chapter 7 has one slot in this configuration, so (7, 0) is already the end of the game.
    shuffler.OnJumpToLevel(7, 0, 0);
    EXPECT_TRUE(shuffler.HasReachedEndOfGame());
    shuffler.ProgressToNextLevel();
    EXPECT_EQ(std::make_pair(cursor().ChapterIndex, cursor().LevelIndex), std::make_pair(7, 0)) << "no slot after the last";
}

TEST_F(Shuffler, AStaleOrOutOfRangeCursorFallsBackWithALoggedError) {
    cursor().ChapterIndex = 1;
    cursor().LevelIndex = 0;
    cursor().BucketIndex = 9;
    // Variant 9 does not exist in a slot of three. The name falls back to the first variant, and
    // the corrected index is written to the record, so later reads agree with it.
    EXPECT_EQ(shuffler.GetCurrentLevelName(), "A");
    EXPECT_EQ(cursor().BucketIndex, 0);

    cursor().ChapterIndex = 0;
    cursor().LevelIndex = 5;
    EXPECT_EQ(shuffler.GetCurrentLevelName(), "T1");
    // Level 5 is cut to the last tutorial slot, index 1, and not to the first.
    EXPECT_EQ(cursor().LevelIndex, 1);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "tried to get Level 5 from Chapter 0"));

    const auto config = Config();
    // Comparing addresses shows that the fallback hands out chapter 1's own list and not a copy of
    // it.
    EXPECT_EQ(&config->GetLevelBucketsForChapter(9), &config->GetLevelBucketsForChapter(1));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Chapter 9 does not exist in RunShuffleConfig, returning chapter 1"));
}

TEST_F(Shuffler, ScenesAreFoundByTutorialThenChapterOrder) {
    const auto config = Config();
    int chapter = 0;
    int level = 0;
    int bucket = 0;
    ASSERT_TRUE(config->TryGetChapterAndLevelIndex("T1", chapter, level, bucket));
    EXPECT_EQ(std::tie(chapter, level, bucket), std::make_tuple(0, 1, 0));
    ASSERT_TRUE(config->TryGetChapterAndLevelIndex("G", chapter, level, bucket));
    // G is the second variant of the slot that became index 1 when the empty one was skipped.
    EXPECT_EQ(std::tie(chapter, level, bucket), std::make_tuple(2, 1, 1));
    EXPECT_FALSE(config->TryGetChapterAndLevelIndex("nowhere", chapter, level, bucket));
    // A failed search overwrites the three outputs with -1, so the position of the previous hit
    // cannot be mistaken for a result.
    EXPECT_EQ(std::tie(chapter, level, bucket), std::make_tuple(-1, -1, -1));
}

TEST(RunShuffleConfigData, TheShippedConfigurationNamesOnlyScenesThatExistAndFillsEveryChapter) {
    const auto config = RunShuffleConfig::Load();
    for (int chapter = 1; chapter <= 7; ++chapter) {
        EXPECT_GT(config->GetLevelCountForChapter(chapter), 0) << "chapter " << chapter;
    }
    EXPECT_GT(config->GetLevelCountForChapter(0), 0);
    std::vector<std::string> scenes = config->GetAllNormalLevelScenes();
    for (const std::string& scene : config->GetAllTutorialScenes()) {
        scenes.push_back(scene);
    }
    for (const std::string& scene : scenes) {
        EXPECT_TRUE(engine::SceneManager::SceneExists(scene)) << scene;
    }
}

TEST(RunShuffleConfigData, EachChapterEndsWithItsBossAndTheFinalFightsLastWaveStandsWhereTheFinishedGameIsRead) {
    const auto config = RunShuffleConfig::Load();
    const std::vector<std::string> bosses{"Level_Boss_Sun", "Level_Boss_MissK", "Level_Boss_Zor",
                                          "Level_Boss_Nila", "Level_Boss_James", "Level_Boss_Lu"};
    for (int chapter = 1; chapter <= 6; ++chapter) {
        const std::vector<RunBucket>& slots = config->GetLevelBucketsForChapter(chapter);
        ASSERT_FALSE(slots.empty());
        // The list is indexed with chapter - 1 because it starts at chapter 1. Comparing the whole
        // BucketList also demands that a boss slot has one variant, so no draw can replace the
        // boss.
        EXPECT_EQ(slots.back().BucketList, std::vector<std::string>{bosses[static_cast<std::size_t>(chapter - 1)]})
            << "chapter " << chapter;
        ASSERT_GE(slots.size(), 2u);
        // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
        // The assert above keeps size() - 2 from wrapping around.
        EXPECT_EQ(slots[slots.size() - 2].BucketList.front().rfind("Level_RestFloor", 0), 0u)
            << "a rest floor before the boss of chapter " << chapter;
    }
    // Fixed places in the shipped order. Adding or removing a slot ahead of one shifts its level
    // index and fails here. Level_MumWave3 must stay at chapter 7, level 4, where the
    // finished-game check reads it.
    const struct {
        const char* scene;
        int chapter;
        int level;
    } placed[] = {{"Level_ChapterIntro_Street", 2, 0}, {"Level_ChapterIntro_Rooftops", 3, 0}, {"Level_FakeBoss_Lu", 6, 0},
                  {"Level_MumWave1", 7, 2},            {"Level_MumWave2", 7, 3},             {"Level_MumWave3", 7, 4},
                  {"Level_MumVoid", 7, 5},             {"Level_MumCatch", 7, 6}};
    for (const auto& expected : placed) {
        int chapter = -1;
        int level = -1;
        int bucket = -1;
        ASSERT_TRUE(config->TryGetChapterAndLevelIndex(expected.scene, chapter, level, bucket)) << expected.scene;
        EXPECT_EQ(std::make_pair(chapter, level), std::make_pair(expected.chapter, expected.level)) << expected.scene;
    }
    EXPECT_EQ(config->GetAllBuckets().back()->BucketList, std::vector<std::string>{"Level_MumCatch"})
        << "the game of catch ends the game";
}

TEST(RunConfigData, ListsEverySceneTheRunsAndChallengesNameAndOnlyScenesThatExist) {
    vtest::LogRecorder log;
    const auto shipped = RunConfig::Load();
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    const std::string prefix = "scenes/";
    std::set<std::string> listed;
    for (const std::string& path : shipped->scenePaths) {
        // The prefix is asserted before substr cuts it off, so a path of another form stops the
        // test instead of yielding a wrong name.
        ASSERT_EQ(path.rfind(prefix, 0), 0u) << path;
        listed.insert(path.substr(prefix.size()));
        EXPECT_TRUE(engine::SceneManager::SceneExists(path.substr(prefix.size()))) << path;
    }
    const auto runs = RunShuffleConfig::Load();
    std::vector<std::string> named = runs->GetAllNormalLevelScenes();
    for (const std::string& scene : runs->GetAllTutorialScenes()) {
        named.push_back(scene);
    }
    const auto challenges = ChallengeDefinitions::Load();
    for (const auto& set : challenges->ChallengeSets) {
        for (const auto& challenge : set.ChallengeList) {
            named.push_back(challenge->Scene);
        }
    }
    // These two scenes are named by neither the runs nor the challenges, so they are added by
    // hand.
    named.push_back("MatchScene");
    named.push_back("CanvasManager");
    for (const std::string& scene : named) {
        EXPECT_TRUE(listed.count(scene)) << scene << " is missing from the run configuration";
    }

    // The recorder is still the one from the top of the test. The faulty texts have to come after
    // the check for an empty error list, which their messages would fail.
    const auto bad = RunConfig::FromJson(engine::Json::parse(R"({"scenePaths": ["scenes/A", 3, ""]})"), "config");
    EXPECT_EQ(bad->scenePaths, (std::vector<std::string>{"scenes/A"}));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "scenePaths holds an entry that is not a scene path"));
    EXPECT_TRUE(RunConfig::FromJson(engine::Json::parse(R"({"scenes": []})"), "config")->scenePaths.empty());
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "scenePaths must be a list of scene paths"));
}

} // namespace
