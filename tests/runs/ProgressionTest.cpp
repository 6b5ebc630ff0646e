#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/MetaGame/NightmareSettings.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/RunXPSettings.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace virel;

class Progression : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* services = engine::GameObject::Create("GlobalServices");
        save = services->AddComponent<SaveGameManager>();
        run = services->AddComponent<RunManager>();
        save->CreateNewSaveData(false);
    }

    SaveGameManager* save = nullptr;
    RunManager* run = nullptr;
};

TEST_F(Progression, ExperienceIsClampedToWhatTheCharacterCanStillGain) {
    const CharacterDefAsset* lu = save->GetCharacterDefinition(CharacterTypes::Lu);
    ASSERT_NE(lu, nullptr);
    const int max = lu->MaxXP();
    EXPECT_EQ(save->AddCharacterXP(CharacterTypes::Lu, max + 50), max) << "a new entry is clamped to the top";
    save->GetTeamXp().front().XP = max - 5;
    EXPECT_EQ(save->AddCharacterXP(CharacterTypes::Lu, 30), 5);
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Lu), max);
    EXPECT_EQ(save->AddCharacterXP(CharacterTypes::Lu, -20), 0) << "a negative award adds nothing";
    EXPECT_EQ(save->AddCharacterXP(CharacterTypes::Jayce, -20), 0);
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Jayce), 0);
}

TEST_F(Progression, FloatAwardsAreTruncatedAndClampedNeverWrapped) {
    const int top = std::numeric_limits<int>::max();
    const int bottom = std::numeric_limits<int>::min();
    const std::vector<std::pair<float, int>> cases = {
        {12.9f, 12}, {-3.7f, -3}, {0.0f, 0}, {3.0e9f, top}, {-3.0e9f, bottom},
        {std::numeric_limits<float>::infinity(), top}, {-std::numeric_limits<float>::infinity(), bottom},
        {std::nanf(""), 0},
    };
    for (const auto& [xp, expected] : cases) {
        EXPECT_EQ(RunManager::ClampXP(xp), expected) << xp;
    }
}

TEST_F(Progression, TheRunCountMultiplierGrowsWithTheSquareUpToItsCap) {
    const std::vector<std::pair<int, float>> cases = {{1, 1.2f}, {2, 1.8f}, {3, 2.8f}, {4, 4.2f}, {5, 5.0f}, {9, 5.0f}};
    for (const auto& [runs, multiplier] : cases) {
        save->saveData()->RunCount = runs;
        EXPECT_FLOAT_EQ(run->GetRunCountMultiplier(), multiplier) << "run " << runs;
    }
}

TEST_F(Progression, BaseExperienceComesFromTheChapterAndAnUnknownChapterGivesTen) {
    EXPECT_EQ(run->GetBaseXPValue(0), 0) << "the tutorial gives none";
    EXPECT_EQ(run->GetBaseXPValue(1), run->RunXpSettings().ChapterOneBase());
    EXPECT_EQ(run->GetBaseXPValue(7), run->RunXpSettings().ChapterSevenBase());
    EXPECT_GT(run->GetBaseXPValue(1), 0);
    EXPECT_EQ(run->GetBaseXPValue(8), 10);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "XP chapter must be from a value less than 7 or greater than 0. Value: 8"));
    save->saveData()->RunCount = 1;
    EXPECT_EQ(run->GetMatchXP(1, true), static_cast<int>(1.2f * 2.0f * static_cast<float>(run->GetBaseXPValue(1))));
}

TEST_F(Progression, TheFirstAcquiredAbilityIsEquippedAndItsUsesCountTowardMastery) {
    save->AcquireVirelAbility(AbilityTypes::None);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "AcquireVirelAbility was called with AbilityTypes.None"));
    save->AcquireVirelAbility(AbilityTypes::PowerShot);
    save->AcquireVirelAbility(AbilityTypes::Jump);
    EXPECT_EQ(save->VirelAbility(), AbilityTypes::PowerShot);
    EXPECT_EQ(save->GetAbilityNotifications(), (std::vector<AbilityTypes>{AbilityTypes::Jump}));

    unsigned current = 7;
    unsigned target = 7;
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    EXPECT_EQ(std::make_pair(current, target), std::make_pair(0u, 0u)) << "defined but never used";
    save->IncreaseAbilityMastery();
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    EXPECT_EQ(current, 1u);
    ASSERT_GT(target, 1u);
    for (unsigned i = 0; i < target + 3; ++i) {
        save->IncreaseAbilityMastery();
    }
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    EXPECT_EQ(current, target) << "mastery stops at its target";

    save->StartNewRun();
    EXPECT_EQ(save->GetAcquiredVirelAbilities(), (std::vector<AbilityTypes>{AbilityTypes::PowerShot}))
        << "a mastered ability is given back, not equipped, at the next run";
    EXPECT_EQ(save->VirelAbility(), AbilityTypes::None);
}

TEST_F(Progression, ChallengeRecruitsJoinOnceWithTheirRecruitmentExperience) {
    EXPECT_FALSE(save->TryAddCharacterFromChallenges(CharacterTypes::Virel));
    EXPECT_TRUE(save->TryAddCharacterFromChallenges(CharacterTypes::Charlie));
    EXPECT_FALSE(save->TryAddCharacterFromChallenges(CharacterTypes::Charlie));
    EXPECT_EQ(save->RecruitsFromChallenges(), (std::vector<CharacterTypes>{CharacterTypes::Charlie}));
    const CharacterDefAsset* charlie = save->GetCharacterDefinition(CharacterTypes::Charlie);
    ASSERT_NE(charlie, nullptr);
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Charlie),
              std::min(static_cast<int>(charlie->XPAtRecruitmentTime), charlie->MaxXP()));
}

TEST(RunDefinitions, AMissingOrMisnamedFieldIsLoggedAndLeftOut) {
    vtest::LogRecorder log;
    const auto xp = RunXPSettings::FromJson(
        engine::Json::parse(R"({"ChapterOneBase": 20, "ChapterTwoBase": "many", "ChapterThreBase": 30})"), "xp");
    EXPECT_EQ(xp->ChapterOneBase(), 20);
    EXPECT_EQ(xp->ChapterTwoBase(), 0);
    EXPECT_EQ(xp->ChapterThreeBase(), 0);
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "ChapterTwoBase must be a base experience"));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "ChapterThreeBase must be a base experience"));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "unknown field ChapterThreBase"));

    const auto nightmare = NightmareSettings::FromJson(
        engine::Json::parse(R"({"StartingCharacters": ["Lu", "Nobody"], "StartingAbilities": ["PowerShot"],
                                "StartingMemoria": []})"),
        "nightmare");
    EXPECT_EQ(nightmare->StartingCharacters, (std::vector<CharacterTypes>{CharacterTypes::Lu}));
    EXPECT_EQ(nightmare->StartingAbilities, (std::vector<AbilityTypes>{AbilityTypes::PowerShot}));
    EXPECT_TRUE(nightmare->StartinngMemoria.empty());
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "StartingCharacters holds an entry that is not a known name"));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "StartinngMemoria must be a list of names"));
}

TEST(RunDefinitions, TheShippedSettingsReadWithoutErrors) {
    vtest::LogRecorder log;
    const auto xp = RunXPSettings::Load();
    const auto nightmare = NightmareSettings::Load();
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    for (int chapter = 1; chapter <= 7; ++chapter) {
        EXPECT_GT(xp->BaseForChapter(chapter), 0);
    }
    EXPECT_FALSE(nightmare->StartingCharacters.empty());
}

} // namespace
