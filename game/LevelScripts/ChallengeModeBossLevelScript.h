#pragma once
// A challenge boss that comes back in each of three waves with a new escort:
// its knock-out ends the wave and removes the escort; a talk before the match,
// between the waves and after the win; the third knock-out plays the
// confession, after which the match is won. Its dialogue keys are its own: no
// dialogue record is kept for challenges.
//
// Designer fields: "_bossCharacterType", "_recruitCharacter",
// "_recruitCharacterModelPrefab", "_dialogKeyIntro", "_dialogKeyMid1",
// "_dialogKeyMid2", "_confessionDialogKey", "_dialogKeyEnd",
// "_characterSpawner_Wave2", "_characterSpawner_Wave3", "_healingTileSpawner",
// "_wave1Objects", "_wave2Objects", "_opponentsWave2", "_opponentsWave3",
// "_allyRecruitmentPopUp".
#include <string>

#include "game/LevelScripts/BossWaveFight.h"

namespace virel {

class ChallengeModeBossLevelScript : public BossWaveFight {
public:
    ChallengeModeBossLevelScript();
    void Serialize(engine::Archive& archive) override;
    void OnPostSetup() override;
    engine::Routine MatchIntroRoutine() override;
    engine::Routine PlayerWonOutroRoutine() override;

    // Nothing for a key that is empty or only white space; the match HUD comes back after any talk but
    // the confession.
    engine::Routine ShowDialogue(std::string dialogKey, bool isConfession);

protected:
    void EnterMatchEndFlow() override;
    engine::Routine PlayKey(DialogForBossFightKeys key) override;

private:
    std::string _dialogKeyIntro;
    std::string _dialogKeyMid1;
    std::string _dialogKeyMid2;
    std::string _dialogKeyEnd;
};

} // namespace virel
