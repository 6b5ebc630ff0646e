// The achievement rules (recruits, team combos, level-ups, mastery, damage
// feats of one throw on a real board) and the unlock of each achievement once
// per device: across reports, a restart in a second process and an account change.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/Achievements/AchievementsManager.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/MetaGame/MasteryDefinitions.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::AchievementData;
using virel::AchievementId;
using virel::AchievementsManager;
using virel::AchievementType;
using virel::CharacterTypes;
using virel::Team;

class Achievements : public vtest::MatchHarness {
protected:
    AchievementsManager* AddManager() {
        manager = engine::GameObject::Create("Achievements")->AddComponent<AchievementsManager>();
        Frames(1);
        manager->OnReportAchievement.Add(this, [this](const AchievementData& data) { reported.push_back(data.steamId); },
                                         engine::ListenerLifetime::Persistent);
        manager->OnAchievementUnlocked.Add(
            this, [this](AchievementId id, const AchievementData&) { unlocked.push_back(id); },
            engine::ListenerLifetime::Persistent);
        return manager;
    }
    // A match on the open field against three forest kids of 6 hit points.
    void PlayAgainstThree() {
        AddSaveService();
        engine::Json level = *engine::Resources::LoadJson("levels/OpenField");
        level["OpponentTeams"] = engine::Json::array({{{"Team", {"KidForest", "KidForest", "KidForest"}}}});
        ASSERT_TRUE(LoadMatch(level));
        ASSERT_TRUE(StartMatch());
        for (virel::PawnHandler* pawn : TeamOf(Team::Team2)) {
            pawn->SetNewHP(6, 6);
        }
    }
    // One throw's worth of damage between two rests of the board.
    void Throw(const std::vector<std::pair<virel::PawnHandler*, int>>& hits) {
        board->SetMovementOnBoardInProgress(FirstOf(Team::Team1));
        for (const auto& [pawn, damage] : hits) {
            pawn->SetHP(pawn->HP() - damage);
        }
        board->StopMovementOnBoardInProgress();
        Frames(3);
    }

    AchievementsManager* manager = nullptr;
    std::vector<std::string> reported;
    std::vector<AchievementId> unlocked;
};

TEST_F(Achievements, TheShippedDefinitionsHoldAllThirtyFiveRecords) {
    _log.Clear();
    const auto definitions = virel::AchievementDefinitions::Load();
    EXPECT_EQ(definitions->achievements().size(), 35u);
    EXPECT_TRUE(_log.errors().empty());
    const AchievementData* combo = definitions->Find(AchievementId::TeamYusufMissK);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->type, AchievementType::TeamComboMatchWon);
    EXPECT_EQ(combo->character, CharacterTypes::Yusuf);
    EXPECT_EQ(combo->secondCharacter, CharacterTypes::MissKowalski);
}

TEST_F(Achievements, BadDefinitionRecordsAreLoggedAndLeftOut) {
    _log.Clear();
    const auto definitions = virel::AchievementDefinitions::FromJson(
        engine::Json::parse(R"({"achievements": [{"id": "Nope"}, {"id": "Mum", "type": "Odd"},
            {"id": "RecruitSun", "type": "FirstTimeRecruit", "character": "Sun"},
            {"id": "RecruitSun", "type": "FirstTimeRecruit", "character": "Zor"}]})"),
        "test");
    ASSERT_EQ(definitions->achievements().size(), 1u);
    EXPECT_EQ(definitions->Find(AchievementId::RecruitSun)->character, CharacterTypes::Sun);
    EXPECT_EQ(_log.errors().size(), 3u);
    EXPECT_TRUE(virel::AchievementDefinitions::FromJson(engine::Json::object(), "empty")->achievements().empty());
}

TEST_F(Achievements, TheRulesReportTheFirstFittingRecord) {
    AddSaveService();
    AddManager();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"recruit", [&] { manager->ReportCharacterRecruit(CharacterTypes::Nila); }, {"RECRUIT_NILA"}},
        {"recruit the heroine", [&] { manager->ReportCharacterRecruit(CharacterTypes::Virel); }, {}},
        {"recruit none", [&] { manager->ReportCharacterRecruit(CharacterTypes::None); }, {}},
        {"team of three", [&] { manager->ReportTeamCombo({CharacterTypes::Virel, CharacterTypes::Sun, CharacterTypes::Nila}); },
         {"TEAM_SUN_NILA"}},
        {"two combos fit: the earlier one",
         [&] { manager->ReportTeamCombo({CharacterTypes::Sun, CharacterTypes::Nila, CharacterTypes::MissKowalski}); },
         {"TEAM_SUN_NILA"}},
        {"team of two", [&] { manager->ReportTeamCombo({CharacterTypes::Sun, CharacterTypes::Nila}); }, {}},
        {"fully levelled", [&] { manager->ReportMaxLevelCharacter(CharacterTypes::Pemma); }, {"LEVEL_UP_PEMMA"}},
        {"by id", [&] { manager->ReportAchievement(AchievementId::WinNightmare); }, {"WIN_NIGHTMARE"}},
        {"twice", [&] {
             manager->ReportAchievement(AchievementId::Mum);
             manager->ReportAchievement(AchievementId::Mum);
         },
         {"MUM", "MUM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        c.act();
        EXPECT_EQ(reported, c.expected);
    }
}

TEST_F(Achievements, EveryAbilityMasteredOnlyWhenEachListedOneReachesItsTarget) {
    AddSaveService();
    AddManager();
    auto mastery = virel::MasteryDefinitions::FromJson(
        engine::Json::parse(R"({"_mastery": {"PowerShot": 3, "Lasso": 2}})"), "test");
    auto abilities = std::make_shared<virel::AbilityDefinitions>();
    abilities->SetVirelStartingAbilities({virel::AbilityTypes::PowerShot, virel::AbilityTypes::Lasso});
    manager->SetMasteryDefinitions(mastery);
    manager->SetAbilityDefinitions(abilities);
    manager->SetCharacterDefinitions(std::make_shared<virel::CharacterDefinitionList>());
    save->GetAbilityMasteries() = {{virel::AbilityTypes::PowerShot, 3}, {virel::AbilityTypes::Lasso, 1}};
    manager->CheckAllMasteryAchievement();
    EXPECT_TRUE(reported.empty()) << "Lasso below its target";
    save->GetAbilityMasteries()[1].Exp = 2;
    manager->CheckAllMasteryAchievement();
    EXPECT_EQ(reported, (std::vector<std::string>{"MASTER_EVERY_ABILITY"}));
}

TEST_F(Achievements, ThreeOpponentsHitByOneThrowWithoutAKnockOut) {
    PlayAgainstThree();
    AddManager();
    const auto opponents = TeamOf(Team::Team2);
    ASSERT_EQ(opponents.size(), 3u);
    Throw({{opponents[0], 1}, {opponents[1], 1}, {opponents[2], 1}});
    EXPECT_EQ(reported, (std::vector<std::string>{"SKILL_DAMAGE_3_ENEMIES_WITH_1_THROW"}));
}

TEST_F(Achievements, TwoKnockedOutByFourDamageEachReportBothFeatsInOrder) {
    PlayAgainstThree();
    AddManager();
    const auto opponents = TeamOf(Team::Team2);
    opponents[0]->SetNewHP(6, 4);
    opponents[1]->SetNewHP(6, 4);
    Throw({{opponents[0], 4}, {opponents[1], 4}});
    EXPECT_EQ(reported, (std::vector<std::string>{"SKILL_4_OR_MORE_DAMAGE", "SKILL_4_OR_MORE_DAMAGE",
                                                  "SKILL_KO_2_ENEMIES_WITH_1_THROW"}));
    reported.clear();
    Throw({{opponents[2], 1}});
    EXPECT_TRUE(reported.empty()) << "the table is emptied at each rest";
}

TEST_F(Achievements, DamageToThePlayersOwnPawnsIsNotCounted) {
    PlayAgainstThree();
    AddManager();
    virel::PawnHandler* own = FirstOf(Team::Team1);
    own->SetNewHP(6, 6);
    const auto opponents = TeamOf(Team::Team2);
    Throw({{own, 5}, {opponents[0], 1}, {opponents[1], 1}});
    EXPECT_TRUE(reported.empty());
}

TEST_F(Achievements, EachUnlocksOnceAlsoAfterAnAccountChange) {
    AddSaveService();
    AddManager();
    EXPECT_FALSE(AchievementsManager::IsUnlocked(AchievementId::SkillCatchRebound));
    manager->ReportAchievement(AchievementId::SkillCatchRebound);
    manager->ReportAchievement(AchievementId::SkillCatchRebound);
    manager->ReportCharacterRecruit(CharacterTypes::Zor);
    EXPECT_EQ(unlocked, (std::vector<AchievementId>{AchievementId::SkillCatchRebound, AchievementId::RecruitZor}));

    // Another account's record: the unlock belongs to the device.
    save->CreateNewSaveData(false);
    manager->ReportAchievement(AchievementId::SkillCatchRebound);
    EXPECT_EQ(unlocked.size(), 2u);
    EXPECT_TRUE(AchievementsManager::IsUnlocked(AchievementId::SkillCatchRebound));
    EXPECT_FALSE(AchievementsManager::IsUnlocked(AchievementId::Mum));
}

TEST_F(Achievements, AnUnlockSurvivesARestartInASecondProcess) {
    AddSaveService();
    AddManager();
    manager->ReportAchievement(AchievementId::RaverPubKO);
    ASSERT_EQ(unlocked.size(), 1u);

    const std::string persistent = engine::Application::persistentDataPath();
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string program = VIREL_HELPER_report_twice;
        ::execl(program.c_str(), program.c_str(), persistent.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process found RaverPubKO unlocked and unlocked only Mum, once";

    engine::PlayerPrefs::Reload();
    EXPECT_TRUE(AchievementsManager::IsUnlocked(AchievementId::Mum)) << "and this one sees its unlock";
}

} // namespace

namespace {

TEST_F(Achievements, TheMatchSceneCountsTheFeatsOfARealThrowsDamage) {
    PlayAgainstThree();
    ASSERT_TRUE(kestrel::Service<AchievementsManager>::IsValid()) << "the match scene holds the manager";
    manager = kestrel::Service<AchievementsManager>::Instance();
    manager->OnReportAchievement.Add(this, [this](const AchievementData& data) { reported.push_back(data.steamId); },
                                     engine::ListenerLifetime::Persistent);
    const auto opponents = TeamOf(Team::Team2);
    Throw({{opponents[0], 4}});
    EXPECT_EQ(reported, (std::vector<std::string>{"SKILL_4_OR_MORE_DAMAGE"}));
    EXPECT_TRUE(AchievementsManager::IsUnlocked(AchievementId::Skill4OrMoreDamage));
}

} // namespace
