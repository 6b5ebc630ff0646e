/*
 * Checks what the game keeps between matches: experience and its limits, the run multiplier,
 * ability mastery, recruits, nightmare hit points and the settings read from JSON. The Progression
 * tests use a SaveGameManager and a RunManager on a new record; the run manager computes from the
 * run count held in that record, so a test can steer it by writing there. The other tests need no
 * services: they parse small JSON texts with planted faults and search the log for the matching
 * errors, load the shipped data and expect no errors, or work on a NightmareData object directly.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "engine/core/Random.h"
#include "game/MetaGame/CharacterSelectionChatter.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/NightmareSettings.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/RunXPSettings.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace virel;

// Puts a save manager and a run manager on one object and starts from a new record, so a test sees
// no experience, recruits or abilities of another. Both pointers are borrowed; the fixture does
// not delete them.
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
    // The return value is what was really added, not what was asked for: an award of max + 50 to a
    // character without an entry returns max.
    EXPECT_EQ(save->AddCharacterXP(CharacterTypes::Lu, max + 50), max) << "a new entry is clamped to the top";
    // Writing the entry directly leaves Lu 5 points under the top, so 5 of the next 30 fit.
    // front() is Lu's entry because no other character has been given experience yet.
    save->GetTeamXp().front().XP = max - 5;
    EXPECT_EQ(save->AddCharacterXP(CharacterTypes::Lu, 30), 5);
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Lu), max);
    EXPECT_EQ(save->AddCharacterXP(CharacterTypes::Lu, -20), 0) << "a negative award adds nothing";
    // Jayce has no entry yet, which is the second way a negative award could go wrong: it must not
    // create a balance below zero.
    EXPECT_EQ(save->AddCharacterXP(CharacterTypes::Jayce, -20), 0);
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Jayce), 0);
}

TEST_F(Progression, FloatAwardsAreTruncatedAndClampedNeverWrapped) {
    const int top = std::numeric_limits<int>::max();
    const int bottom = std::numeric_limits<int>::min();
    // Converting a float outside the range of int is undefined in C++, so such values have to be
    // caught before the cast. Within the range the fraction is cut toward zero: 12.9 gives 12 and
    // -3.7 gives -3. 3.0e9 lies above 2147483647 and stops there, infinities go to the same two
    // ends, and NaN, which compares false with both limits, gives 0.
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
    // The expected values follow 1 + 0.2 * runs * runs: 1.2, 1.8, 2.8 and 4.2 for runs 1 to 4. Run
    // 5 would reach 6.0 and is held at 5.0, as is run 9.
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
    // Chapter 8 is the first one past the settings. It does not fail but falls back to 10 and logs
    // the value it was given.
    EXPECT_EQ(run->GetBaseXPValue(8), 10);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "XP chapter must be from a value less than 7 or greater than 0. Value: 8"));
    save->saveData()->RunCount = 1;
    // The expected award is the base times 1.2, the multiplier of run 1, times a factor of 2.0,
    // cut to int only at the end. A base of 20 would give 48.
    EXPECT_EQ(run->GetMatchXP(1, true), static_cast<int>(1.2f * 2.0f * static_cast<float>(run->GetBaseXPValue(1))));
}

TEST_F(Progression, TheFirstAcquiredAbilityIsEquippedAndItsUsesCountTowardMastery) {
    save->AcquireVirelAbility(AbilityTypes::None);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "AcquireVirelAbility was called with AbilityTypes.None"));
    save->AcquireVirelAbility(AbilityTypes::PowerShot);
    save->AcquireVirelAbility(AbilityTypes::Jump);
    EXPECT_EQ(save->VirelAbility(), AbilityTypes::PowerShot);
    // PowerShot came first and took the free place, so the one notification is for Jump, which was
    // acquired while the place was taken.
    EXPECT_EQ(save->GetAbilityNotifications(), (std::vector<AbilityTypes>{AbilityTypes::Jump}));

    // Both variables start at 7, so the zeros checked below can only have been written by the
    // call.
    unsigned current = 7;
    unsigned target = 7;
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    EXPECT_EQ(std::make_pair(current, target), std::make_pair(0u, 0u)) << "defined but never used";
    save->IncreaseAbilityMastery();
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    EXPECT_EQ(current, 1u);
    // With a target of 1 the single use above would already be mastery, and the loop below would
    // not show the count climbing.
    ASSERT_GT(target, 1u);
    // One use is already counted, so target + 3 more would overshoot by 4 if the count did not
    // stop.
    for (unsigned i = 0; i < target + 3; ++i) {
        save->IncreaseAbilityMastery();
    }
    save->GetMasteryData(AbilityTypes::PowerShot, current, target);
    EXPECT_EQ(current, target) << "mastery stops at its target";

    save->StartNewRun();
    // Jump was acquired too but not mastered, and is gone after StartNewRun.
    EXPECT_EQ(save->GetAcquiredVirelAbilities(), (std::vector<AbilityTypes>{AbilityTypes::PowerShot}))
        << "a mastered ability is given back, not equipped, at the next run";
    EXPECT_EQ(save->VirelAbility(), AbilityTypes::None);
}

TEST_F(Progression, ChallengeRecruitsJoinOnceWithTheirRecruitmentExperience) {
    EXPECT_FALSE(save->TryAddCharacterFromChallenges(CharacterTypes::Virel));
    EXPECT_TRUE(save->TryAddCharacterFromChallenges(CharacterTypes::Charlie));
    EXPECT_FALSE(save->TryAddCharacterFromChallenges(CharacterTypes::Charlie));
    // The refused second attempt must leave no trace: Charlie stands in the list once.
    EXPECT_EQ(save->RecruitsFromChallenges(), (std::vector<CharacterTypes>{CharacterTypes::Charlie}));
    const CharacterDefAsset* charlie = save->GetCharacterDefinition(CharacterTypes::Charlie);
    ASSERT_NE(charlie, nullptr);
    // The recruitment experience is limited like an award, so a definition that grants more than
    // its own top level needs would still end at MaxXP.
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Charlie),
              std::min(static_cast<int>(charlie->XPAtRecruitmentTime), charlie->MaxXP()));
}

TEST(RunDefinitions, AMissingOrMisnamedFieldIsLoggedAndLeftOut) {
    vtest::LogRecorder log;
    // One key is right, one has a value of the wrong type and one is misspelled. The misspelled
    // key is reported twice, as an unknown field and as the missing ChapterThreeBase, and both
    // faulty bases end at 0.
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
    // An unknown name costs just its own entry: Nobody is dropped and Lu stays.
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
    // A base that could not be read is 0, so a value above 0 shows that the chapter is really
    // present in the shipped settings.
    for (int chapter = 1; chapter <= 7; ++chapter) {
        EXPECT_GT(xp->BaseForChapter(chapter), 0);
    }
    EXPECT_FALSE(nightmare->StartingCharacters.empty());
}

TEST_F(Progression, DeveloperExperienceOperationsSetHalfZeroResetAndOneShortOfTheNextLevel) {
    const CharacterDefAsset* lu = save->GetCharacterDefinition(CharacterTypes::Lu);
    ASSERT_NE(lu, nullptr);
    save->SetCharacterXPToHalf(CharacterTypes::Lu);
    // The half is an integer division, so an odd maximum is rounded down: 101 would give 50.
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Lu), lu->MaxXP() / 2) << "an entry is appended when absent";
    save->SetCharacterXPToZero(CharacterTypes::Lu);
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Lu), 0);
    EXPECT_EQ(save->GetTeamXp().size(), 1u) << "the existing entry is changed, not a second one appended";

    // Each of the four allies ends one point short of its next level, whatever it had.
    save->AddCharacterXP(CharacterTypes::Jayce, 7);
    const CharacterDefAsset* charlie = save->GetCharacterDefinition(CharacterTypes::Charlie);
    ASSERT_NE(charlie, nullptr);
    // MaxXP puts Charlie where no next level exists, the case the operation below has to leave
    // alone.
    save->AddCharacterXP(CharacterTypes::Charlie, charlie->MaxXP());
    save->AddCharacterXP(CharacterTypes::Virel, 3);
    save->DEBUG_IncreaseAllCharacterXP();
    // Lu starts at 0, Jayce at 7 and MissKowalski without an entry, yet the three end at the same
    // rule, one point under level 2. The result depends on the level held and not on the points
    // within it.
    for (CharacterTypes ally : {CharacterTypes::Lu, CharacterTypes::Jayce, CharacterTypes::MissKowalski}) {
        const CharacterDefAsset* definition = save->GetCharacterDefinition(ally);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(save->GetCharacterLevel(ally), 1) << ToString(ally);
        EXPECT_EQ(save->GetCharacterXP(ally), definition->GetRequiredXPForLevel(2) - 1) << ToString(ally);
    }
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Charlie), charlie->MaxXP()) << "a character at its top is left";
    EXPECT_EQ(save->GetCharacterXP(CharacterTypes::Virel), 3) << "the heroine is not one of them";

    save->DEBUG_ResetAllCharacterXP();
    EXPECT_TRUE(save->GetTeamXp().empty());
}

TEST(NightmareHitPoints, PlayableCharactersAreTheHeroineAndAlliesStillStanding) {
    NightmareData data;
    EXPECT_EQ(data.PlayableCharacterCount(), 0);
    data.AddEntry(CharacterTypes::Virel, 0);
    data.AddEntry(CharacterTypes::Lu, 3);
    data.AddEntry(CharacterTypes::Jayce, 0);
    data.AddEntry(CharacterTypes::Sun, 1);
    // Virel at 0, Lu at 3 and Sun at 1 are counted, Jayce at 0 is not, which makes 3.
    EXPECT_EQ(data.PlayableCharacterCount(), 3) << "a knocked-out heroine still plays; an ally at 0 does not";
    // Sun drops out and Jayce comes back through GainHP, so the count is 3 again with a different
    // set of characters.
    data.SaveHP(CharacterTypes::Sun, 0);
    data.GainHP(CharacterTypes::Jayce);
    EXPECT_EQ(data.PlayableCharacterCount(), 3);
    // A negative value counts as down just as 0 does. Lu leaves, and Virel and Jayce remain.
    data.SaveHP(CharacterTypes::Lu, -2);
    EXPECT_EQ(data.PlayableCharacterCount(), 2);
}

TEST(SelectionChatter, ALineIsDrawnFromTheCharactersListAndNoneGivesTheEmptyString) {
    vtest::LogRecorder log;
    // One sound list, one empty list and three kinds of fault in one text: an unknown character, a
    // value that is not a list, and a number among the lines. A fault costs its own part and the
    // rest stays usable.
    const auto chatter = CharacterSelectionChatter::FromJson(
        engine::Json::parse(R"({"_messagesByCharacter": {"Lu": ["one", "two", "three"], "Jayce": [],
                                "Nobody": ["x"], "Sun": "not a list", "Zor": ["fine", 4]}})"),
        "chatter");
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "Nobody is not a known character"));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "the lines of Sun must be a list"));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "a line of Zor is not a text"));
    EXPECT_EQ(chatter->GetRandomChatterMessage(CharacterTypes::Jayce), "") << "an empty list";
    EXPECT_EQ(chatter->GetRandomChatterMessage(CharacterTypes::Charlie), "") << "no list";
    // The number 4 was dropped from this list, so a single line is left and the draw has one
    // possible outcome.
    EXPECT_EQ(chatter->GetRandomChatterMessage(CharacterTypes::Zor), "fine");

    // Every line comes round, and the draw follows the engine's random source.
    engine::Random::InitState(11);
    std::vector<std::string> drawn;
    // The seed fixes these 60 draws, so whether each of the three lines turns up does not change
    // from one test run to the next.
    for (int i = 0; i < 60; ++i) {
        drawn.push_back(chatter->GetRandomChatterMessage(CharacterTypes::Lu));
    }
    for (const char* line : {"one", "two", "three"}) {
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), line), drawn.end()) << line;
    }
    engine::Random::InitState(11);
    // Repeating all 60 lines in order is possible only if the draw takes its chance from
    // engine::Random alone.
    for (const std::string& line : drawn) {
        EXPECT_EQ(chatter->GetRandomChatterMessage(CharacterTypes::Lu), line);
    }
}

TEST(SelectionChatter, TheShippedLinesReadWithoutErrorsForEveryAlly) {
    vtest::LogRecorder log;
    const auto chatter = CharacterSelectionChatter::Load();
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    for (CharacterTypes ally : {CharacterTypes::Sun, CharacterTypes::MissKowalski, CharacterTypes::Zor,
                                CharacterTypes::Nila, CharacterTypes::James, CharacterTypes::Lu}) {
        // The empty string is the answer for a character without lines, so it would show an ally
        // with no usable list.
        EXPECT_FALSE(chatter->GetRandomChatterMessage(ally).empty()) << ToString(ally);
    }
}

} // namespace
