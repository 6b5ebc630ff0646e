// Experience tables, levels and level rewards of character definitions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/MetaGame/XPThresholdDefinitions.h"

namespace virel {
namespace {

// Turns experience totals into levels and progress through XPThresholdDefinitions, then checks how
// CharacterDefAsset builds rewards, stats and dialogue on those levels. Both sides share one
// indexing rule: entry i of a list belongs to reaching level i + 2, because level 1 needs no
// experience and has no reward. With {10, 30, 60}, level 2 costs 10 and level 4 costs 60. Most
// cases sit on a boundary or just past the end of a list, where an index that is off by one shows
// first. The helper here leaves the individual thresholds empty, so the lookups work from the
// cumulative ones alone.
std::shared_ptr<const XPThresholdDefinitions> Table(std::vector<int> cumulative) {
    return std::make_shared<const XPThresholdDefinitions>(std::vector<int>{}, std::move(cumulative));
}

struct LevelCase {
    int xp;
    int level;
    float progress;
};

TEST(XPThresholdDefinitions, LevelAndProgressForEachExperienceTotal) {
    // Thresholds 10, 30, 60: four levels, the top reached at 60.
    const auto table = Table({10, 30, 60});
    EXPECT_EQ(table->NumThresholds(), 3);
    EXPECT_EQ(table->MaxLevel(), 4);
    EXPECT_EQ(table->MaxXP(), 60);
    const LevelCase cases[] = {
        {-5, 1, 0.0f}, {0, 1, 0.0f},   {1, 1, 0.1f},  {9, 1, 0.9f},   {10, 2, 0.0f}, {11, 2, 0.05f},
        {29, 2, 0.95f}, {30, 3, 0.0f}, {45, 3, 0.5f}, {59, 3, 29.0f / 30.0f}, {60, 4, 0.0f}, {1000, 4, 0.0f},
    };
    // The level is 1 plus the number of thresholds at or below the total. Progress is the share of
    // the current step already covered: at 11 it is (11 - 10) / (30 - 10) = 0.05, at 45 it is 15 /
    // 30 = 0.5. A negative total counts as 0, and the top level reports 0 because no step follows
    // it.
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("xp " + std::to_string(c.xp));
        EXPECT_EQ(table->GetLevelFromTotalXP(c.xp), c.level);
        EXPECT_NEAR(table->GetProgressToNextLevel(static_cast<float>(c.xp)), c.progress, 1e-5f);
    }
}

TEST(XPThresholdDefinitions, RequiredXPIsZeroBelowLevelTwoAndTopPastTheTop) {
    const auto table = Table({10, 30, 60});
    // Level n reads threshold n - 2, so level 3 gives 30. Levels below 2 have no entry and give 0;
    // levels above 4 clamp to the last entry.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 10}, {3, 30}, {4, 60}, {5, 60}, {50, 60}};
    for (const auto& [level, xp] : cases) {
        EXPECT_EQ(table->GetTotalRequiredXPForLevel(level), xp) << "level " << level;
    }
}

TEST(XPThresholdDefinitions, SingleThresholdTable) {
    const auto table = Table({25});
    EXPECT_EQ(table->MaxLevel(), 2);
    EXPECT_EQ(table->GetLevelFromTotalXP(24), 1);
    EXPECT_EQ(table->GetLevelFromTotalXP(25), 2);
    // The first step starts at 0, not at a threshold: 5 / 25 = 0.2.
    EXPECT_NEAR(table->GetProgressToNextLevel(5.0f), 0.2f, 1e-6f);
}

TEST(XPThresholdDefinitions, DocumentsThatAreNotUsableTablesAreRefused) {
    // Each text is well-formed JSON, so the refusal comes from the table rules: an object at the
    // root, a non-empty cumulative list, and numbers that are above 0 and strictly rising.
    // Individual thresholds alone do not make a table.
    const char* bad[] = {
        R"({"_individualThresholds": [10, 20]})",
        R"({"_cumulativeThresholds": []})",
        R"({"_cumulativeThresholds": [10, 10, 30]})",
        R"({"_cumulativeThresholds": [30, 10]})",
        R"({"_cumulativeThresholds": [0, 10]})",
        R"({"_cumulativeThresholds": ["10"]})",
        R"([10, 30])",
    };
    for (const char* text : bad) {
        // Fresh for each text, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_EQ(XPThresholdDefinitions::FromJson(*engine::ParseJson(text), &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    const auto good = XPThresholdDefinitions::FromJson(
        *engine::ParseJson(R"({"_individualThresholds": [10, 20], "_cumulativeThresholds": [10, 30]})"), &error);
    ASSERT_NE(good, nullptr) << error;
    EXPECT_EQ(good->CumulativeThresholds(), (std::vector<int>{10, 30}));
}

CharacterLevelReward Reward(RewardTypes type, int value) { return CharacterLevelReward{0, type, value}; }

// A definition without a table answers with fixed values instead of failing, whatever level or
// total is asked for.
TEST(CharacterDefAsset, WithoutThresholdsEveryoneStaysAtLevelOne) {
    CharacterDefAsset definition;
    EXPECT_EQ(definition.MaxLevel(), 1);
    EXPECT_EQ(definition.MaxXP(), 0);
    EXPECT_EQ(definition.GetLevelFromXP(5000), 1);
    EXPECT_EQ(definition.GetRequiredXPForLevel(3), 0);
    EXPECT_EQ(definition.GetProgressToNextLevel(12.0f), 0.0f);
}

TEST(CharacterDefAsset, XPOperationsFollowTheTable) {
    CharacterDefAsset definition;
    definition.SetXPThresholds(Table({10, 30, 60}));
    EXPECT_EQ(definition.MaxLevel(), 4);
    EXPECT_EQ(definition.MaxXP(), 60);
    EXPECT_EQ(definition.GetLevelFromXP(30), 3);  // exactly on a threshold: the higher level
    EXPECT_EQ(definition.GetRequiredXPForLevel(50), 60);
    EXPECT_NEAR(definition.GetProgressToNextLevel(45.0f), 0.5f, 1e-6f);
}

TEST(CharacterDefAsset, StatsAddTheBonusesOfTheRewardsReached) {
    CharacterDefAsset definition;
    definition.BaseHP = 3;
    definition.BaseMovementRange = 3;
    // In order these belong to levels 2 to 6. Bonuses add up: HP at level 4 is 3 + 1 + 2 = 6, and
    // range at level 6 is 3 + 1 + 2 = 6. Level 5 grants throw range, so neither figure moves
    // there.
    definition.LevelRewards = {Reward(RewardTypes::HPBonus, 1), Reward(RewardTypes::MovementRangeBonus, 1),
                               Reward(RewardTypes::HPBonus, 2), Reward(RewardTypes::ThrowRangeBonus, 1),
                               Reward(RewardTypes::MovementRangeBonus, 2)};
    struct Case {
        int level;
        int hp;
        int range;
    };
    // No thresholds are set here, so MaxLevel() is 1, yet the stats follow the level passed in
    // without capping it. Past the last reward they stay at their final sum.
    const Case cases[] = {{-3, 3, 3}, {0, 3, 3}, {1, 3, 3}, {2, 4, 3}, {3, 4, 4},
                          {4, 6, 4},  {5, 6, 4}, {6, 6, 6}, {10, 6, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(definition.GetHP(c.level), c.hp) << "level " << c.level;
        EXPECT_EQ(definition.GetMovementRange(c.level), c.range) << "level " << c.level;
    }
}

TEST(CharacterDefAsset, MemoriaIsTheLatestNonZeroUnlockReached) {
    CharacterDefAsset definition;
    // Unlocks and gifts both count as memoria. The 0 at level 3 does not erase the 5 from level 2,
    // and the HP reward at level 4 is passed over, so 5 holds until the gift at level 5.
    definition.LevelRewards = {Reward(RewardTypes::MemoriaUnlock, 5), Reward(RewardTypes::MemoriaUnlock, 0),
                               Reward(RewardTypes::HPBonus, 1), Reward(RewardTypes::MemoriaGiftToVirel, 7)};
    const std::pair<int, int> cases[] = {{1, 0}, {2, 5}, {3, 5}, {4, 5}, {5, 7}, {9, 7}};
    for (const auto& [level, memoria] : cases) {
        EXPECT_EQ(static_cast<int>(definition.GetMemoria(level)), memoria) << "level " << level;
    }
    CharacterDefAsset none;
    EXPECT_EQ(none.GetMemoria(5), MemoriaTypes::None);
}

TEST(CharacterDefAsset, RewardAndDialogueForReachingALevel) {
    CharacterDefAsset definition;
    definition.LevelRewards = {Reward(RewardTypes::None, 0), Reward(RewardTypes::AbilityUnlock, 12),
                               Reward(RewardTypes::AbilityUnlock, 4)};
    definition.LevelUpDialogue = {"lv2", "", "lv4"};

    // Starts with a value that differs from the default, to show that a failed lookup resets the
    // output and does not leave it untouched.
    CharacterLevelReward reward = Reward(RewardTypes::HPBonus, 9);
    EXPECT_FALSE(definition.TryGetRewardForReachingLevel(1, reward));
    EXPECT_EQ(reward, CharacterLevelReward{});
    EXPECT_TRUE(definition.TryGetRewardForReachingLevel(2, reward));  // a None reward counts
    EXPECT_EQ(reward.Type, RewardTypes::None);
    EXPECT_TRUE(definition.TryGetRewardForReachingLevel(4, reward));
    EXPECT_EQ(reward.GetAbilityUnlock(), AbilityTypes::Dodge);
    EXPECT_FALSE(definition.TryGetRewardForReachingLevel(5, reward));

    std::string key = "stale";
    EXPECT_FALSE(definition.TryGetLevelUpDialogueKey(1, key));
    EXPECT_EQ(key, "");
    EXPECT_TRUE(definition.TryGetLevelUpDialogueKey(2, key));
    EXPECT_EQ(key, "lv2");
    EXPECT_FALSE(definition.TryGetLevelUpDialogueKey(3, key));  // present but empty
    EXPECT_TRUE(definition.TryGetLevelUpDialogueKey(4, key));
    EXPECT_FALSE(definition.TryGetLevelUpDialogueKey(5, key));

    // The order is that of the reward list, not of the enum values: 12 comes before 4.
    EXPECT_EQ(definition.GetAllUnlockableAbilities(), (std::vector<AbilityTypes>{AbilityTypes::Teleport, AbilityTypes::Dodge}));
}

// Each getter checks the reward's type before it reads the value; a mismatch gives 0 or None.
// GetMemoriaUnlock accepts the gift type as well.
TEST(CharacterLevelReward, ValueIsReadOnlyForItsOwnKind) {
    EXPECT_EQ(Reward(RewardTypes::HPBonus, 2).GetHPBonus(), 2);
    EXPECT_EQ(Reward(RewardTypes::HPBonus, 2).GetMovementRangeBonus(), 0);
    EXPECT_EQ(Reward(RewardTypes::MovementRangeBonus, 2).GetMovementRangeBonus(), 2);
    EXPECT_EQ(Reward(RewardTypes::MovementRangeBonus, 2).GetAbilityUnlock(), AbilityTypes::None);
    EXPECT_EQ(Reward(RewardTypes::HPBonus, 2).GetMemoriaUnlock(), MemoriaTypes::None);
    EXPECT_EQ(Reward(RewardTypes::MemoriaGiftToVirel, 29).GetMemoriaUnlock(), MemoriaTypes::AdvanceYogi);
}

} // namespace
} // namespace virel
