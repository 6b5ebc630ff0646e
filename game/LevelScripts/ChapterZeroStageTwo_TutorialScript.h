#pragma once
// The second chapter-zero stage: an opponent enters holding the ball, the script
// ends the player's first turn, and the player learns to spend a second action and
// to end a turn before winning. No match end is allowed until that first turn ends.
//
// Designer fields: "_keyForDialog_Intro", "_keyForDialog_Mid", "_keyForDialog_Mid2",
// "_keyForDialog_Outro", "_tutorialWait005", the "TUT_TEXT_..." texts, "opponentToSpawn".
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace virel {

class ChapterZeroStageTwo_TutorialScript : public BaseTutorialLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PlayerWonOutroRoutine() override;

    engine::Routine PartA();
    engine::Routine PartB();

private:
    std::string _keyForDialog_Intro = "c0_e2_i";
    std::string _keyForDialog_Mid = "c0_e2_m";
    std::string _keyForDialog_Mid2 = "c0_e2_m2_";
    std::string _keyForDialog_Outro = "c0_e2_o";
    float _tutorialWait005 = 24.0f;
    engine::LocalizedString TUT_TEXT_02, TUT_TEXT_03, TUT_TEXT_04, TUT_TEXT_05, TUT_TEXT_03_MOUSE, TUT_TEXT_03_GAMEPAD;
    CharacterWithTile opponentToSpawn{CharacterTypes::KidTutorialMinion, {3, 6}};

    engine::Ref<PawnHandler> _virelPawn;
};

} // namespace virel
