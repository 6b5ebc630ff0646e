// Which dialogue set a boss fight plays, over the states the save record can be
// in, and what the choice writes back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BossFightSupport.h"
#include "game/MetaGame/SettingsPref.h"

namespace {

using namespace bosstest;
using virel::ZorDialogueOptions;

struct DialogueCase {
    const char* name;
    // The current-fight record; none: no fight in progress.
    std::optional<SaveData::LevelDialogData> current;
    // This level's record before the visit.
    std::optional<SaveData::LevelDialogData> level;
    ZorDialogueOptions zorOption;
    const char* patch;  // "", "noSensitiveIntro", "noUnbeaten", "noBeaten"
    const char* expectedIntro;  // "" : no set
    std::optional<SaveData::LevelDialogData> expectedLevel;
    SaveData::LevelDialogData expectedCurrent;
    const char* expectedError;
    friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

SaveData::LevelDialogData Here(int index, State state) { return {kChapter, kLevel, index, state}; }
const SaveData::LevelDialogData kNoFight = SaveData::NoBossFightDialog();
constexpr ZorDialogueOptions kUnasked = ZorDialogueOptions::NotSeenZorDialogueOptions;

class BossDialogueChoice : public BossScene, public ::testing::WithParamInterface<DialogueCase> {};

TEST_P(BossDialogueChoice, PicksTheSetAndStoresTheChoice) {
    const DialogueCase& c = GetParam();
    MakeSave();
    SaveData& record = *save->saveData();
    record.CurrentBossFightDialog = c.current.value_or(kNoFight);
    if (c.level) {
        record.LevelDialogs.push_back(*c.level);
    }
    record.Settings.ZorDialogueOption = c.zorOption;
    const std::string patch = c.patch;
    vtest::LogRecorder log;
    ASSERT_TRUE(LoadScene("Level_Boss_Zor", [&](engine::Json& fields) {
        if (patch == "noSensitiveIntro") {
            fields["_sensitiveDialog"]["_intro"] = "";
        } else if (patch == "noUnbeaten") {
            fields["_unbeatenDialogList"] = engine::Json::array();
        } else if (patch == "noBeaten") {
            fields["_beatenDialogList"] = engine::Json::array();
        }
    }));
    BossLevelScript* script = Script();
    ASSERT_NE(script, nullptr);
    const std::optional<virel::DialogForBossFight>& chosen = script->SelectedDialogue();
    if (std::string(c.expectedIntro).empty()) {
        EXPECT_FALSE(chosen.has_value());
    } else {
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->_intro, c.expectedIntro);
    }
    SaveData::LevelDialogData level;
    const bool hasLevel = save->GetLevelDialogData(kChapter, kLevel, level);
    EXPECT_EQ(hasLevel, c.expectedLevel.has_value());
    if (hasLevel && c.expectedLevel) {
        EXPECT_EQ(level, *c.expectedLevel);
    }
    EXPECT_EQ(save->CurrentBossFightDialog(), c.expectedCurrent);
    const std::vector<std::string> errors = log.errors();
    if (std::string(c.expectedError).empty()) {
        EXPECT_EQ(errors, std::vector<std::string>{});
    } else {
        EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                               [&](const std::string& e) { return e.find(c.expectedError) != std::string::npos; }),
                  errors.end())
            << "expected an error naming: " << c.expectedError;
    }
    EXPECT_TRUE(match->DisallowPlayerVictory()) << "no victory before the confession";
    ASSERT_NE(script->Boss(), nullptr);
    EXPECT_EQ(script->Boss()->CharacterType, CharacterTypes::ZorBoss);
}

INSTANTIATE_TEST_SUITE_P(
    SaveStates, BossDialogueChoice,
    ::testing::Values(
        DialogueCase{"FirstVisitShowsTheFirstEncounter", std::nullopt, std::nullopt, kUnasked, "", "zor_first_i",
                     Here(0, State::FirstTime), Here(0, State::FirstTime), ""},
        DialogueCase{"SecondVisitShowsTheFirstUnbeatenSet", std::nullopt, Here(0, State::FirstTime), kUnasked, "",
                     "zor_again_i", Here(0, State::Unbeaten), Here(0, State::Unbeaten), ""},
        DialogueCase{"UnbeatenVisitsRotate", std::nullopt, Here(0, State::Unbeaten), kUnasked, "", "zor_again2_i",
                     Here(1, State::Unbeaten), Here(1, State::Unbeaten), ""},
        DialogueCase{"UnbeatenRotationWraps", std::nullopt, Here(1, State::Unbeaten), kUnasked, "", "zor_again_i",
                     Here(0, State::Unbeaten), Here(0, State::Unbeaten), ""},
        DialogueCase{"FirstVisitAfterAWinShowsTheFirstBeatenSet", std::nullopt, Here(-1, State::Beaten), kUnasked, "",
                     "zor_beaten_i", Here(0, State::Beaten), Here(0, State::Beaten), ""},
        DialogueCase{"ResumedFightKeepsItsSetAndWritesNothing", Here(1, State::Unbeaten), Here(1, State::Unbeaten),
                     kUnasked, "", "zor_again2_i", Here(1, State::Unbeaten), Here(1, State::Unbeaten), ""},
        DialogueCase{"SavedIndexBeyondTheListWraps", Here(5, State::Unbeaten), Here(5, State::Unbeaten), kUnasked, "",
                     "zor_again2_i", Here(5, State::Unbeaten), Here(5, State::Unbeaten), ""},
        DialogueCase{"WonFightOfAnotherLevelInTheChapterFallsBackToTheFirstBeatenSet",
                     SaveData::LevelDialogData{kChapter, 3, -1, State::Beaten}, std::nullopt, kUnasked, "",
                     "zor_beaten_i", std::nullopt, SaveData::LevelDialogData{kChapter, 3, -1, State::Beaten},
                     "lies outside _beatenDialogList"},
        DialogueCase{"FightRecordOfAnotherChapterIsNotReused", SaveData::LevelDialogData{1, kLevel, 0, State::Unbeaten},
                     std::nullopt, kUnasked, "", "zor_first_i", Here(0, State::FirstTime), Here(0, State::FirstTime), ""},
        DialogueCase{"AlternativeLineUsesTheSensitiveSetAndWritesNothing", std::nullopt, Here(0, State::Unbeaten),
                     ZorDialogueOptions::UseAlternativeZorLine, "", "zor_alt_i", Here(0, State::Unbeaten), kNoFight, ""},
        DialogueCase{"OriginalLineUsesTheNormalChoice", std::nullopt, Here(0, State::Unbeaten),
                     ZorDialogueOptions::UseOriginalZorLine, "", "zor_again2_i", Here(1, State::Unbeaten),
                     Here(1, State::Unbeaten), ""},
        DialogueCase{"SensitiveSetWithoutAnIntroIsIgnored", std::nullopt, Here(0, State::Unbeaten),
                     ZorDialogueOptions::UseAlternativeZorLine, "noSensitiveIntro", "zor_again2_i",
                     Here(1, State::Unbeaten), Here(1, State::Unbeaten), ""},
        DialogueCase{"EmptyUnbeatenListGivesNoSetAndWritesNothing", std::nullopt, Here(0, State::FirstTime), kUnasked,
                     "noUnbeaten", "", Here(0, State::FirstTime), kNoFight,
                     "Chapter 2 boss fight has empty _unbeatenDialogList"},
        DialogueCase{"EmptyBeatenListGivesNoSetAndWritesNothing", std::nullopt, Here(-1, State::Beaten), kUnasked,
                     "noBeaten", "", Here(-1, State::Beaten), kNoFight, "Chapter 2 boss fight has empty _beatenDialogList"}),
    [](const ::testing::TestParamInfo<DialogueCase>& info) { return std::string(info.param.name); });

} // namespace
