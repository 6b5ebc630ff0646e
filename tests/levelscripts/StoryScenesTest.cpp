// The staged fight around one character and the chapter intro levels: which
// dialogue they choose, what they store, and that their matches play on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BossFightSupport.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/LevelScripts/ChapterIntroDialog.h"
#include "game/LevelScripts/ChapterIntroDialog_WithZorChoice.h"
#include "game/LevelScripts/FakeBossFight.h"
#include "engine/input/InputSimulator.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/ConfirmationPopup.h"

namespace {

using namespace bosstest;
using virel::ChapterIntroDialog;
using virel::FakeBossFight;
using virel::ZorDialogueOptions;

template <typename T>
T* SceneScript() {
    engine::GameObject* object = engine::GameObject::Find("LevelScript");
    return object ? object->GetComponent<T>() : nullptr;
}

struct PairCase {
    const char* name;
    bool seenBefore;
    int characterLevel;  // 0: no experience at all
    std::vector<int> pairLevels;
    std::set<int> allowed;
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
};

class FakeBossPairChoice : public BossScene, public ::testing::WithParamInterface<PairCase> {};

TEST_P(FakeBossPairChoice, PicksAPairWrittenForTheCharactersLevel) {
    const PairCase& c = GetParam();
    MakeSave();
    AddRunService();  // the character definitions the levels come from
    const std::string keyword = FakeBossFight::SeenKeyword(CharacterTypes::Lu);
    EXPECT_EQ(keyword, "BossSeen_Lu");
    if (c.seenBefore) {
        save->TrySetKeyword(keyword, false);
    }
    ASSERT_TRUE(LoadScene("Level_FakeBoss_Lu"));
    if (c.characterLevel > 0) {
        const virel::CharacterDefAsset* lu = save->GetCharacterDefinition(CharacterTypes::Lu);
        ASSERT_NE(lu, nullptr);
        save->AddCharacterXP(CharacterTypes::Lu, std::max(1, lu->GetRequiredXPForLevel(c.characterLevel)));
        ASSERT_EQ(save->GetCharacterLevel(CharacterTypes::Lu), c.characterLevel);
    }
    FakeBossFight* script = SceneScript<FakeBossFight>();
    ASSERT_NE(script, nullptr);
    std::vector<FakeBossFight::DialogForLevel> pairs;
    for (int level : c.pairLevels) {
        pairs.push_back({level, "i" + std::to_string(level), "o" + std::to_string(level)});
    }
    script->SetDialogList(pairs);
    std::set<int> seen;
    for (int draw = 0; draw < 40; ++draw) {
        if (!c.seenBefore) {
            save->RemoveKeyword(keyword);  // every draw is a first meeting
        }
        const std::optional<FakeBossFight::DialogForLevel> pair = script->GetDialogForBoss(CharacterTypes::Lu);
        ASSERT_TRUE(pair.has_value());
        seen.insert(pair->AllyLevel);
    }
    EXPECT_EQ(seen, c.allowed);
    EXPECT_TRUE(save->CheckKeyword(keyword)) << "the meeting is remembered";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FakeBossPairChoice,
    ::testing::Values(PairCase{"FirstMeetingUsesItsOwnPair", false, 0, {-1, 1, 2}, {-1}},
                      PairCase{"FirstMeetingWithoutItsOwnPairUsesAny", false, 0, {1, 2}, {1, 2}},
                      PairCase{"NoExperienceUsesLevelZeroPairs", true, 0, {0, 1}, {0}},
                      PairCase{"NoExperienceWithoutLevelZeroPairsUsesAny", true, 0, {1, 2}, {1, 2}},
                      PairCase{"LevelThreeWithoutItsPairUsesTheLowerLevels", true, 3, {1, 2, 5}, {1, 2}},
                      PairCase{"LevelThreeUsesItsOwnPair", true, 3, {1, 3, 5}, {3}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

class FakeBoss : public BossScene {};

// The shipped fight leaves the recruit to the character's own boss fight; these fights recruit.
void Recruits(engine::Json& fields) { fields["_recruitCharacter"] = true; }

TEST_F(FakeBoss, AWonFightPlaysItsPairAndRecruitsTheCharacter) {
    ASSERT_TRUE(LoadScene("Level_FakeBoss_Lu", Recruits));
    ASSERT_TRUE(StartMatch());
    FakeBossFight* script = SceneScript<FakeBossFight>();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !script->IsMainRoutineRunning(); }, 1200)) << "the intro dialogue ends";
    ASSERT_TRUE(script->SelectedDialog().has_value());
    EXPECT_EQ(script->SelectedDialog()->AllyLevel, -1) << "the first meeting's pair";
    EXPECT_FALSE(match->DisallowPlayerVictory()) << "an ordinary match";
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        ASSERT_TRUE(KnockOut(pawn));
    }
    ASSERT_TRUE(RunUntil([&] { return Concluded(); }, 300));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
    ASSERT_TRUE(CloseRecruitPopup()) << "the character is offered";
    ASSERT_TRUE(RunUntil([&] { return events.back() == "OutroComplete"; }, 1200));
    const std::vector<CharacterTypes>& roster = save->Roster();
    EXPECT_NE(std::find(roster.begin(), roster.end(), CharacterTypes::Lu), roster.end());
}

TEST_F(FakeBoss, WithoutPairsTheMatchGoesOnAndAWinStillRecruits) {
    ASSERT_TRUE(LoadScene("Level_FakeBoss_Lu", [](engine::Json& fields) {
        Recruits(fields);
        fields["_dialogList"] = engine::Json::array();
    }));
    ASSERT_TRUE(StartMatch());
    FakeBossFight* script = SceneScript<FakeBossFight>();
    ASSERT_TRUE(RunUntil([&] { return !script->IsMainRoutineRunning(); }, 60));
    EXPECT_FALSE(script->SelectedDialog().has_value());
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        ASSERT_TRUE(KnockOut(pawn));
    }
    ASSERT_TRUE(CloseRecruitPopup());
    ASSERT_TRUE(RunUntil([&] { return events.back() == "OutroComplete"; }, 600));
    const std::vector<CharacterTypes>& roster = save->Roster();
    EXPECT_NE(std::find(roster.begin(), roster.end(), CharacterTypes::Lu), roster.end());
}

class ChapterIntro : public BossScene {
protected:
    // One visit: the level loaded and started on the same record; the intro's record afterwards.
    SaveData::LevelDialogData Visit(const char* scene) {
        save->SaveLevelData(save->saveData()->RunShufflerData);  // entered anew, as a run reaches it
        EXPECT_TRUE(LoadScene(scene));
        const std::size_t opponents = TeamOf(Team::Team2).size();
        EXPECT_TRUE(StartMatch()) << "the intro ends and the match starts";
        EXPECT_EQ(TeamOf(Team::Team2).size(), opponents) << "the intro's boss has gone again";
        for (PawnHandler* pawn : TeamOf(Team::Team2)) {
            EXPECT_NE(pawn->CharacterType, CharacterTypes::MissKowalski);
        }
        return LevelRecord();
    }
};

TEST_F(ChapterIntro, EachVisitShowsTheNextIntroAndKeepsTheStateNone) {
    MakeSave();
    std::vector<int> indices;
    for (int visit = 0; visit < 4; ++visit) {
        const SaveData::LevelDialogData record = Visit("Level_ChapterIntro_Street");
        EXPECT_EQ(record.State, State::None);
        indices.push_back(record.Index);
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(ChapterIntro, TheIntroBossStandsDuringTheIntroOnly) {
    ASSERT_TRUE(LoadScene("Level_ChapterIntro_Street"));
    match->StartMatch();
    ASSERT_TRUE(RunUntil([&] { return SceneScript<ChapterIntroDialog>()->SpawnedBoss() != nullptr; }, 120));
    EXPECT_EQ(SceneScript<ChapterIntroDialog>()->SpawnedBoss()->CharacterType, CharacterTypes::MissKowalski);
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Intro);
    const engine::Ref<PawnHandler> boss(SceneScript<ChapterIntroDialog>()->SpawnedBoss());
    ASSERT_TRUE(RunUntil([&] { return match->CurrentState() == MatchManager::State::Match; }, 1200));
    EXPECT_TRUE(!boss || !boss->gameObject()->activeSelf());
    const std::vector<PawnHandler*> opponents = TeamOf(Team::Team2);
    EXPECT_EQ(std::find(opponents.begin(), opponents.end(), boss.get()), opponents.end()) << "removed silently";
    EXPECT_EQ(std::count(events.begin(), events.end(), "Eliminated Team2"), 0);
}

TEST_F(ChapterIntro, AlternativeLinePlaysItsOwnKeyAndLeavesTheRecord) {
    MakeSave();
    save->Settings().ZorDialogueOption = ZorDialogueOptions::UseAlternativeZorLine;
    save->SetLevelDialogData(kChapter, kLevel, 1, State::None);
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(LoadScene("Level_ChapterIntro_Rooftops"));
        auto* script = SceneScript<virel::ChapterIntroDialog_WithZorChoice>();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->GetIntoDialogKey(), "ch_intro_zor_alt");
        ASSERT_TRUE(StartMatch());
        EXPECT_EQ(LevelRecord(), (SaveData::LevelDialogData{kChapter, kLevel, 1, State::None}));
    }
}

TEST_F(ChapterIntro, AnsweredQuestionIsNotAskedAgain) {
    MakeSave();
    save->Settings().ZorDialogueOption = ZorDialogueOptions::UseOriginalZorLine;
    vtest::LogRecorder log;
    ASSERT_TRUE(LoadScene("Level_ChapterIntro_Rooftops"));
    ASSERT_TRUE(StartMatch());
    EXPECT_EQ(LevelRecord().Index, 0) << "the original line keeps the rotation";
    EXPECT_EQ(log.errors(), std::vector<std::string>{}) << "no popup was needed";
}

TEST_F(ChapterIntro, QuestionThatCannotBeShownDoesNotHoldTheIntro) {
    MakeSave();
    vtest::LogRecorder log;
    ASSERT_TRUE(LoadScene("Level_ChapterIntro_Rooftops",
                          [](engine::Json& fields) { fields["_confirmationPopupPrefab"] = "ui/NoSuchPopup"; }));
    ASSERT_TRUE(StartMatch()) << "no interface: the intro goes on";
    EXPECT_EQ(save->Settings().ZorDialogueOption, ZorDialogueOptions::NotSeenZorDialogueOptions) << "asked next time";
    const std::vector<std::string> errors = log.errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "The sensitive-line question could not be shown; it is asked on the next visit"),
              errors.end());
}

TEST_F(ChapterIntro, ThePlayerAnswersTheQuestionByTouchAndTheGentlerLinePlays) {
    MakeSave();
    ASSERT_TRUE(LoadScene("Level_ChapterIntro_Rooftops"));
    ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10));
    engine::InputSimulator sim;
    sim.AddTouchscreen();
    match->StartMatch();
    virel::ConfirmationPopup* popup = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (popup = eng().FindObjectOfType<virel::ConfirmationPopup>()) != nullptr; }, 60))
        << "the question is asked before the intro";
    Frames(2);
    EXPECT_EQ(popup->HeaderText(), "One line in this story");
    Frames(120);
    EXPECT_EQ(match->CurrentState(), MatchManager::State::Intro) << "the intro waits for the answer";
    engine::GameObject* gentler = popup->gameObject()->transform()->Find("Panel/Alternative")->gameObject();
    auto* rect = gentler->GetComponent<engine::ui::RectTransform>();
    const auto corners = rect->GetWorldCorners();
    const glm::vec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5f;
    sim.BeginTouch(1, centre);
    Frames(1);
    sim.EndTouch(1, centre);
    Frames(30);
    // The intro's dialogue is on the screen now: the player taps through its lines.
    for (int tap = 0; tap < 60 && match->CurrentState() != MatchManager::State::Match; ++tap) {
        sim.BeginTouch(1, centre);
        Frames(1);
        sim.EndTouch(1, centre);
        Frames(20);
    }
    ASSERT_EQ(match->CurrentState(), MatchManager::State::Match);
    EXPECT_EQ(save->Settings().ZorDialogueOption, ZorDialogueOptions::UseAlternativeZorLine);
    SaveData::LevelDialogData record;
    EXPECT_FALSE(save->GetLevelDialogData(kChapter, kLevel, record)) << "the gentler key leaves the rotation alone";
    EXPECT_EQ(eng().FindObjectOfType<virel::ConfirmationPopup>(), nullptr);
}

TEST_F(ChapterIntro, AnswersStoreTheChosenLine) {
    MakeSave();
    ASSERT_TRUE(LoadScene("Level_ChapterIntro_Rooftops"));
    auto* script = SceneScript<virel::ChapterIntroDialog_WithZorChoice>();
    ASSERT_NE(script, nullptr);
    script->OnClickedNo();
    EXPECT_TRUE(script->OptionSelected());
    EXPECT_EQ(virel::SettingsPref::ZorDialogueOption(), ZorDialogueOptions::UseAlternativeZorLine);
    script->OnClickedYes();
    EXPECT_EQ(virel::SettingsPref::ZorDialogueOption(), ZorDialogueOptions::UseOriginalZorLine);
}

} // namespace
