// The save record's text form: every key in stored order, defaults of absent
// keys, a faithful round trip, and checked reading of what a file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/MetaGame/SaveData.h"
#include "tests/support/TestSupport.h"

namespace {

using virel::AbilityTypes;
using virel::CharacterTypes;
using virel::MemoriaTypes;
using virel::SaveData;
using virel::Team;

const std::vector<std::string> kStoredKeys = {
    "Version", "Subversion", "InMatchSaveExists", "RunExists", "Roster", "Lineup", "VirelAbility", "VirelMemoria",
    "AcquiredVirelAbilities", "UnlockedVirelAbilities", "AbilitiesSeen", "AbilitiesEverAcquired", "AbilityMasteries",
    "AcquiredVirelMemoria", "UnlockedVirelMemoria", "SeenMemoria", "MemoriaEverAcquired", "AbilityNotifications",
    "MemoriaNotifications", "RunShufflerData", "currentTeam", "SnapShot", "TransSceneSnapShot", "UndoData",
    "QuipSaveJson", "RNGState", "TeamXP", "Keywords", "LevelScriptRoutineIndex", "InMatchEndFlow",
    "InMatchEndFlow_challenge", "GoalsSaveJson", "RunCount", "CheatUsed", "FirstVersionPlayed", "FinishedGame",
    "CurrentBossFightDialog", "LevelDialogs", "Settings", "RecruitsFromChallenges", "SeenUnlocks_Ability",
    "SeenUnlocks_Memoria", "currentTeam_challenge", "SnapShot_challenge", "UndoData_challenge",
    "LevelScriptRoutineIndex_challenge", "SavedChallengeKey", "FurthestChapterReached", "SeenShortcutDialogue",
    "PreviouslyUnlockedChapter", "NightmareRun", "NightmareRunData"};

virel::BoardManager::SnapShotData Board() {
    virel::BoardManager::SnapShotData snapshot;
    virel::BoardManager::PawnData heroine;
    heroine.PawnInstanceID = 7;
    heroine.CharacterType = CharacterTypes::Virel;
    heroine.HP = 3;
    heroine.MaxHP = 4;
    heroine.AP = 2;
    heroine.HasBall = true;
    heroine.MapPos = {2, 1};
    heroine.ActiveBuffsFlag = 2;
    virel::BoardManager::PawnData opponent = heroine;
    opponent.PawnInstanceID = 9;
    opponent.CharacterType = CharacterTypes::KidForest;
    opponent.Team = Team::Team2;
    opponent.HasBall = false;
    opponent.MapPos = {5, 6};
    snapshot.PawnData = {heroine, opponent};
    snapshot.StaticBallPos = {{4, 4}};
    snapshot.AIRandomState = {1, -2, 3, -4};
    return snapshot;
}

// A record with something in every kind of field.
SaveData LongRecord() {
    SaveData record;
    record.RunExists = true;
    record.InMatchSaveExists = true;
    record.Roster = {CharacterTypes::Lu, CharacterTypes::Jayce};
    record.Lineup = {CharacterTypes::Virel, CharacterTypes::Lu};
    record.VirelAbility = AbilityTypes::PowerShot;
    record.VirelMemoria = MemoriaTypes::APOnCatch;
    record.UnlockedVirelAbilities = {AbilityTypes::PowerShot, AbilityTypes::Shield};
    record.AbilityMasteries = {{AbilityTypes::PowerShot, 4000000000u}};
    record.SeenMemoria = {MemoriaTypes::AdvanceYogi};
    record.RunShufflerData = {7, 3, 1, 2, {{703, {4, 1}}}, true, false};
    record.currentTeam = Team::Team2;
    record.SnapShot = Board();
    record.UndoData = virel::BoardManager::SnapShotList{Board(), Board()};
    record.TransSceneSnapShot = "{\"a\":1}";
    record.QuipSaveJson = "{\"facts\":[\"x\"]}";
    record.RNGState = {11, -12, 13, -14};
    record.TeamXP = {{CharacterTypes::Virel, 1500}};
    record.Keywords = {"FIRST_LOST", "CH_1_won"};
    record.LevelScriptRoutineIndex = 3;
    record.RunCount = 9;
    record.FirstVersionPlayed = "0.9.0";
    record.CurrentBossFightDialog = {7, 4, -1, SaveData::LevelDialogState::Beaten};
    record.LevelDialogs = {{7, 4, -1, SaveData::LevelDialogState::Beaten}};
    record.Settings.UIScale = virel::UIScale::Small;
    record.Settings.StartWithBall = virel::StartWithBall::On;
    record.RecruitsFromChallenges = {CharacterTypes::Pemma};
    record.SnapShot_challenge = Board();
    record.SavedChallengeKey = "CH_2";
    record.PreviouslyUnlockedChapter = 5;
    record.NightmareRun = true;
    record.NightmareRunData.emplace();
    record.NightmareRunData->CurrentCharacterHP = {{CharacterTypes::Lu, 2}};
    return record;
}

TEST(SaveRecord, AFreshRecordIsWrittenWithEveryKeyInStoredOrderAndNoWhiteSpace) {
    const std::string text = SaveData{}.ToJson();
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos);
    const engine::Json json = engine::Json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, kStoredKeys);
    EXPECT_EQ(json["UndoData"], engine::Json::array()) << "a missing list is an empty array";
    EXPECT_EQ(json["NightmareRunData"].dump(), "{\"CurrentCharacterHP\":[]}") << "a missing record holds defaults";
    EXPECT_EQ(json["RNGState"].dump(), "{\"s0\":0,\"s1\":0,\"s2\":0,\"s3\":0}");
    EXPECT_EQ(json["SnapShot"]["KoedVirelTile"].dump(), "{\"x\":-1,\"y\":-1}");
    EXPECT_EQ(json["Settings"]["StartWithBall"], 1);
}

TEST(SaveRecord, AbsentKeysKeepTheValuesTheRecordStartsWith) {
    SaveData record;
    ASSERT_TRUE(record.ReadJsonOver("{\"RunCount\":3}"));
    EXPECT_EQ(record.RunCount, 3);
    EXPECT_EQ(record.Settings.StartWithBall, virel::StartWithBall::Off);
    EXPECT_EQ(record.Settings.StartMatchWithHpTile, virel::StartMatchWithHPTile::Off);
    EXPECT_EQ(record.PreviouslyUnlockedChapter, 1);
    EXPECT_EQ(record.RunShufflerData.OpponentTeamIndex, -1);
}

TEST(SaveRecord, ARecordReadBackWritesTheSameText) {
    const std::string text = LongRecord().ToJson();
    SaveData read;
    read.ReadJsonOver(text);
    EXPECT_EQ(read.ToJson(), text);
    ASSERT_TRUE(read.UndoData.has_value());
    EXPECT_EQ(read.UndoData->size(), 2u);
    EXPECT_EQ(read.SnapShot.PawnData[1].MapPos, (virel::TilePos{5, 6}));
    EXPECT_EQ(read.AbilityMasteries[0].Exp, 4000000000u) << "unsigned 32-bit mastery";
}

TEST(SaveRecord, TextThatIsNoObjectChangesNothing) {
    for (const char* text : {"", "[1,2]", "{\"Version\":", "42", "null"}) {
        vtest::LogRecorder log;
        SaveData record;
        record.RunCount = 5;
        EXPECT_FALSE(record.ReadJsonOver(text)) << text;
        EXPECT_EQ(record.RunCount, 5);
        EXPECT_FALSE(log.errors().empty()) << text;
    }
}

struct BadValueCase {
    const char* name;
    const char* json;  // merged over a sound record's text
    std::function<bool(const SaveData&)> holds;
};

class SaveRecordBadValue : public ::testing::TestWithParam<BadValueCase> {};

TEST_P(SaveRecordBadValue, IsLoggedAndDroppedOrDefaulted) {
    const BadValueCase& c = GetParam();
    engine::Json json = LongRecord().ToJsonValue();
    json.merge_patch(engine::Json::parse(c.json));
    vtest::LogRecorder log;
    SaveData record;
    ASSERT_TRUE(record.ReadJsonValueOver(json));
    EXPECT_TRUE(c.holds(record)) << record.ToJson();
    EXPECT_FALSE(log.errors().empty()) << "every refusal is logged";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SaveRecordBadValue,
    ::testing::Values(
        BadValueCase{"RosterUnknownHeroineAndTwice", R"({"Roster":[1,999,0,1,"x",2]})",
                     [](const SaveData& r) { return r.Roster == std::vector{CharacterTypes::Lu, CharacterTypes::Jayce}; }},
        BadValueCase{"LineupOfFour", R"({"Lineup":[0,1,2,3]})", [](const SaveData& r) { return r.Lineup.size() == 3; }},
        BadValueCase{"UnknownAbility", R"({"VirelAbility":999})",
                     [](const SaveData& r) { return r.VirelAbility == AbilityTypes::None; }},
        BadValueCase{"UnknownMemoriaInList", R"({"SeenMemoria":[29,-4,500]})",
                     [](const SaveData& r) { return r.SeenMemoria == std::vector{MemoriaTypes::AdvanceYogi}; }},
        BadValueCase{"UnknownTeam", R"({"currentTeam":5})", [](const SaveData& r) { return r.currentTeam == Team::Team1; }},
        BadValueCase{"NegativeChapter", R"({"RunShufflerData":{"ChapterIndex":-3,"LevelIndex":-1}})",
                     [](const SaveData& r) {
                         return r.RunShufflerData.ChapterIndex == 0 && r.RunShufflerData.LevelIndex == 0;
                     }},
        BadValueCase{"ChapterBeyondTheLast", R"({"RunShufflerData":{"ChapterIndex":12}})",
                     [](const SaveData& r) { return r.RunShufflerData.ChapterIndex == 0; }},
        BadValueCase{"NegativeSceneIndexInABag", R"({"RunShufflerData":{"BucketData":[{"Hash":703,"Indexes":[-1,2]}]}})",
                     [](const SaveData& r) { return r.RunShufflerData.BucketData.at(0).Indexes == std::vector{2}; }},
        BadValueCase{"DialogueStateUnknown", R"({"LevelDialogs":[{"Chapter":1,"Level":1,"Index":0,"State":9}]})",
                     [](const SaveData& r) { return r.LevelDialogs.empty(); }},
        BadValueCase{"BossDialogueOfTheWrongKind", R"({"CurrentBossFightDialog":{"Chapter":"seven"}})",
                     [](const SaveData& r) { return r.CurrentBossFightDialog == SaveData::NoBossFightDialog(); }},
        BadValueCase{"ExperienceOfAnUnknownCharacter", R"({"TeamXP":[{"Character":999,"XP":5},{"Character":1,"XP":-3}]})",
                     [](const SaveData& r) { return r.TeamXP.empty(); }},
        BadValueCase{"MasteryAboveThirtyTwoBits", R"({"AbilityMasteries":[{"Ability":10,"Exp":5000000000}]})",
                     [](const SaveData& r) { return r.AbilityMasteries.empty(); }},
        BadValueCase{"KeywordThatIsNoString", R"({"Keywords":[3,"FIRST_LOST"]})",
                     [](const SaveData& r) { return r.Keywords == std::vector<std::string>{"FIRST_LOST"}; }},
        BadValueCase{"SettingOutOfItsEnumeration", R"({"Settings":{"UIScale":7,"StartWithBall":2}})",
                     [](const SaveData& r) {
                         return r.Settings.UIScale == virel::UIScale::NotSet &&
                                r.Settings.StartWithBall == virel::StartWithBall::Off;
                     }},
        BadValueCase{"BoardWithAPawnOffTheBoard",
                     R"({"SnapShot":{"PawnData":[{"PawnInstance":{"instanceID":1},"CharacterType":0,"Team":0,"HP":3,"MaxHP":3,"AP":2,"Level":1,"HasBall":false,"MapPos":{"x":9,"y":2},"ActiveBuffsFlag":0}]}})",
                     [](const SaveData& r) { return r.SnapShot.PawnData.empty(); }},
        BadValueCase{"UndoListWithOneBadEntry", R"({"UndoData":[{"PawnData":"none"},{}]})",
                     [](const SaveData& r) { return r.UndoData.has_value() && r.UndoData->empty(); }},
        BadValueCase{"NightmareHitPointsOfNoCharacter",
                     R"({"NightmareRunData":{"CurrentCharacterHP":[{"Type":-1,"HP":2},{"Type":1,"HP":2}]}})",
                     [](const SaveData& r) { return r.NightmareRunData->CurrentCharacterHP.size() == 1; }},
        BadValueCase{"CountOfTheWrongKind", R"({"RunCount":"many","LevelScriptRoutineIndex":-2})",
                     [](const SaveData& r) { return r.RunCount == 0 && r.LevelScriptRoutineIndex == 0; }}),
    [](const ::testing::TestParamInfo<BadValueCase>& info) { return std::string(info.param.name); });

} // namespace
