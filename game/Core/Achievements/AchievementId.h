#pragma once
// The achievements; the numbers key the designer definitions.
namespace virel {

enum class AchievementId : int {
    RecruitFran = 0,
    RecruitJames = 1,
    RecruitMissK = 2,
    RecruitSun = 3,
    RecruitZor = 4,
    RecruitNila = 5,
    RecruitDevon = 6,
    RecruitYusuf = 7,
    RecruitPemma = 8,
    Mum = 9,
    TeamFranJames = 10,
    TeamZorJames = 11,
    TeamSunNila = 12,
    TeamYusufMissK = 13,
    TeamSunMissK = 14,
    TeamZorFran = 15,
    TeamYusufNila = 16,
    TeamPemmaJames = 17,
    TeamDevonMissK = 18,
    LevelUpNila = 19,
    LevelUpZor = 20,
    LevelUpSun = 21,
    LevelUpMissK = 22,
    LevelUpJames = 23,
    LevelUpFran = 24,
    LevelUpYusuf = 25,
    LevelUpPemma = 26,
    LevelUpDevon = 27,
    MasterEveryAbility = 28,
    SkillCatchRebound = 29,
    SkillDamage3EnemiesWith1Throw = 30,
    SkillKO2EnemiesWith1Throw = 31,
    Skill4OrMoreDamage = 32,
    WinNightmare = 33,
    RaverPubKO = 34,
};

enum class AchievementType : int { FirstTimeRecruit = 0, TeamComboMatchWon = 1, Misc = 2, FullyLevelUp = 3 };

} // namespace virel
