#pragma once
// The chapter-zero boss fight: the crystal team-mate's throw, a second dummy, then
// the boss and its two minions enter and the fight ends in the loss the script
// forces when the heroine falls, which closes chapter zero.
//
// Designer fields: "_keyForDialog_Intro", "_keyForDialog_Mid_01", "_keyForDialog_Mid_02",
// "_keyForDialog_Outro", "_tutorialWait001b", "_tutorialWait002", "_tutorialWait004", the
// "TUT_TEXT_..." texts, "opponentDummyToSpawn", "opponentBossToSpawn",
// "opponentMinionAToSpawn", "opponentMinionBToSpawn" ({"Type", "MapPos"}), "altDummySpawnPos",
// "altBossSpawnPos", "altMinionASpawnPos", "altMinionBSpawnPos" (tiles), "_profileMaskCanvas" (the
// scene object shown over the screen while the profile lesson runs; none when empty).
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class ChapterZeroBoss_TutorialScript : public BaseTutorialLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PlayerLostOutroRoutine() override;

    engine::Routine PartA();
    engine::Routine PartB();
    engine::Routine PartC();
    engine::Routine PartD();

private:
    // The record's tile, or its alternative when the tile is taken (the record keeps the change).
    void MoveOffTakenTile(CharacterWithTile& record, TilePos alternative);

    std::string _keyForDialog_Intro = "c0_e4_i";
    std::string _keyForDialog_Mid_01 = "c0_e4_m1_";
    std::string _keyForDialog_Mid_02 = "c0_e4_m2_";
    std::string _keyForDialog_Outro = "c0_e4_o";
    float _tutorialWait001b = 6.0f;
    float _tutorialWait002 = 8.0f;
    float _tutorialWait004 = 12.0f;
    engine::LocalizedString TUT_TEXT_01, TUT_TEXT_01b, TUT_TEXT_02, TUT_TEXT_03, TUT_TEXT_04, TUT_TEXT_01b_MOUSE,
        TUT_TEXT_01b_GAMEPAD, TUT_TEXT_03_MOUSE, TUT_TEXT_03_GAMEPAD;
    CharacterWithTile opponentDummyToSpawn{CharacterTypes::KidTutorialHarmlessOneHP, {3, 5}};
    CharacterWithTile opponentBossToSpawn{CharacterTypes::KidTutorialBoss, {3, 6}};
    CharacterWithTile opponentMinionAToSpawn{CharacterTypes::KidTutorialMinion, {1, 6}};
    CharacterWithTile opponentMinionBToSpawn{CharacterTypes::KidTutorialMinion, {5, 6}};
    TilePos altDummySpawnPos{4, 5};
    TilePos altBossSpawnPos{4, 7};
    TilePos altMinionASpawnPos{1, 7};
    TilePos altMinionBSpawnPos{6, 7};
    std::string _profileMaskCanvas;
};

} // namespace virel
