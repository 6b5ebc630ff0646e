/*
 * Checks how challenge definitions are built from JSON: the numbering across sets, the treatment
 * of faulty entries, the defaults of a single challenge and the shipped data. Two tests hand
 * inline JSON to FromJson, one reads a lone challenge through ChallengeFromJson, and the last
 * calls Load. Where logged errors matter, a LogRecorder is created before the read, so that the
 * messages raised while parsing can be searched afterwards.
 */
#include <gtest/gtest.h>

#include "game/MetaGame/ChallengeDefinitions.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace virel;

TEST(ChallengeDefinitions, ChallengesAreNumberedOverAllSetsInOrder) {
    const auto definitions = ChallengeDefinitions::FromJson(engine::Json::parse(R"({"ChallengeSets": [
        {"DisplayName": "a", "ChallengeList": [{"Scene": "S1", "UnlockKey": "K1"}, {"Scene": "S2", "UnlockKey": "K2"}]},
        {"DisplayName": "b", "ChallengeList": [{"Scene": "S3", "UnlockKey": "K3"}, {"Scene": "S4", "UnlockKey": "K4"}]}
    ]})"),
                                                            "test");
    std::vector<std::pair<std::string, int>> numbers;
    for (const ChallengeSet& set : definitions->ChallengeSets) {
        for (const auto& challenge : set.ChallengeList) {
            // Scene and number are collected in pairs, so one comparison covers both the order of
            // the sets and the count. The number does not restart with a set: S3 is the first
            // challenge of set b and still gets 3.
            numbers.emplace_back(challenge->Scene, challenge->Number);
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::pair<std::string, int>>{{"S1", 1}, {"S2", 2}, {"S3", 3}, {"S4", 4}}));
}

TEST(ChallengeDefinitions, AChallengeWithAMisnamedFieldIsLeftOutAndOneWithoutItsKeyIsListedLocked) {
    vtest::LogRecorder log;
    const auto definitions = ChallengeDefinitions::FromJson(engine::Json::parse(R"({"ChallengeSets": [
        {"ChallengeList": [
            {"Scene": "NoKey"},
            {"Scene": "Typo", "UnlockKey": "K", "RewardCharacer": "Lu"},
            {"Scene": "BadMember", "UnlockKey": "K", "TeamMember1": {"Type": "Virel", "HP": 9}},
            {"Scene": "Good", "UnlockKey": "K"}
        ]}
    ]})"),
                                                            "test");
    ASSERT_EQ(definitions->ChallengeSets.size(), 1u);
    // Four entries go in and two stay. Typo is dropped for its unknown field and BadMember for HP
    // 9, while NoKey is kept although it logs an error. The assert also guards the indexing below.
    ASSERT_EQ(definitions->ChallengeSets[0].ChallengeList.size(), 2u);
    const auto& locked = definitions->ChallengeSets[0].ChallengeList[0];
    EXPECT_EQ(locked->Scene, "NoKey");
    EXPECT_FALSE(locked->IsUnlocked);
    EXPECT_FALSE(locked->CanUnlock);
    EXPECT_EQ(definitions->ChallengeSets[0].ChallengeList[1]->Scene, "Good");
    // Good is the fourth entry of the JSON but has number 2, so entries left out use up no number.
    EXPECT_EQ(definitions->ChallengeSets[0].ChallengeList[1]->Number, 2);
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "ChallengeList[0]: UnlockKey is missing"));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "unknown field RewardCharacer"));
    EXPECT_TRUE(vtest::AnyContains(log.errors(), "TeamMember1: HP must be a whole number from 1 to 6"));
}

TEST(ChallengeDefinitions, TheTeamSkipsEmptySlotsAndDefaultsUnlockOnTheFirstOfAugust2022) {
    const auto challenge = ChallengeDefinitions::ChallengeFromJson(engine::Json::parse(R"({
        "Scene": "S", "UnlockKey": "K",
        "TeamMember1": {"Type": "Virel"}, "TeamMember2": {"Type": "None"}, "TeamMember3": {"Type": "Lu", "HP": 5}
    })"),
                                                                   "test");
    ASSERT_NE(challenge, nullptr);
    const std::vector<ChallengeCharacterDefinition> team = challenge->GetTeam();
    // The slot of type None drops out, so Lu from TeamMember3 moves up to index 1.
    ASSERT_EQ(team.size(), 2u);
    EXPECT_EQ(team[0].Type, CharacterTypes::Virel);
    EXPECT_EQ(team[0].HP, 3) << "creation default";
    EXPECT_EQ(team[1].Type, CharacterTypes::Lu);
    EXPECT_EQ(team[1].HP, 5);
    EXPECT_FALSE(challenge->GetChallengeCharacterDefinition(CharacterTypes::Jayce).has_value());
    EXPECT_EQ(challenge->RewardCharacter, CharacterTypes::None);
    EXPECT_TRUE(challenge->IsUnlocked);
    using namespace std::chrono;
    // Midnight of the first of August plus 14 hours: the default is 14:00 in local time, not in
    // UTC.
    EXPECT_EQ(challenge->GetUnlockDate(), local_seconds{local_days{2022y / August / 1}} + hours{14});
}

TEST(ChallengeDefinitions, TheShippedChallengesReadWithoutErrors) {
    vtest::LogRecorder log;
    const auto definitions = ChallengeDefinitions::Load();
    // The message is evaluated only when the expectation fails, and then the list has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    ASSERT_FALSE(definitions->ChallengeSets.empty());
    EXPECT_FALSE(definitions->ChallengeSets[0].ChallengeList.empty());
}

} // namespace
