#pragma once
// The first chapter-zero stage: the splash, then selecting, moving, picking up the
// ball and throwing it at a training dummy, then a second dummy; the match is won
// only once the second dummy is on the board. The heroine never runs out of
// action points here.
//
// Designer fields: "_keyForDialog_Intro_P1", "_keyForDialog_Outro", "_tutorialWait001",
// "_tutorialWait002", "_tutorialWait005", the "TUT_TEXT_..." texts, "_firstTimeSplash"
// (template name), "dummyToSpawn", "secondDummyToSpawn", "backupSecondDummyToSpawn"
// ({"Type", "MapPos"}), "ballSpawnLocation" (tiles).
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class ChapterZeroStageOne_TutorialScript : public BaseTutorialLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    void OnPreStart() override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PlayerWonOutroRoutine() override;

    engine::Routine PartA();
    engine::Routine PartB();
    engine::Routine PartC();
    engine::Routine FirstTimeSplash();
    void EnsureVirelPawn();
    bool WaitingForSplash() const { return _waitingForSplash; }

private:
    std::string _keyForDialog_Intro_P1 = "c0_e1_i1_";
    std::string _keyForDialog_Outro = "c0_e1_o1_";
    float _tutorialWait001 = 10.0f;
    float _tutorialWait002 = 10.0f;
    float _tutorialWait005 = 15.0f;
    engine::LocalizedString TUT_TEXT_01, TUT_TEXT_02, TUT_TEXT_03, TUT_TEXT_03_ACCESSIBLE, TUT_TEXT_04, TUT_TEXT_05;
    engine::LocalizedString TUT_TEXT_01_MOUSE, TUT_TEXT_02_MOUSE, TUT_TEXT_03_MOUSE, TUT_TEXT_03_ACCESSIBLE_MOUSE;
    engine::LocalizedString TUT_TEXT_01_GAMEPAD, TUT_TEXT_02_GAMEPAD, TUT_TEXT_03_GAMEPAD;
    std::string _firstTimeSplash;
    CharacterWithTile dummyToSpawn{CharacterTypes::DummyOneHP, {3, 5}};
    CharacterWithTile secondDummyToSpawn{CharacterTypes::DummyThreeHP, {4, 6}};
    CharacterWithTile backupSecondDummyToSpawn{CharacterTypes::DummyThreeHP, {2, 6}};
    std::vector<TilePos> ballSpawnLocation;

    engine::Ref<PawnHandler> _virelPawn;
    bool _waitingForSplash = false;
};

} // namespace virel
