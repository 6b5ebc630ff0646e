#pragma once
// Miss Kowalski's fight in three waves from one spawner; the second talk starts at once.
//
// Designer fields: those of BossLevelScript, "_bossCharacterType", "_recruitCharacterType", "_wave1Objects", "_wave2Objects",
// "_characterSpawner", "_healingTileSpawner", "_nightmareWave2", "_nightmareWave3", "_opponentsWave2", "_opponentsWave3".
#include "game/LevelScripts/BossWaveFight.h"

namespace virel {

class MissKBossFightLevelScript : public BossWaveFight {
public:
    MissKBossFightLevelScript();
    void Serialize(engine::Archive& archive) override;
};

} // namespace virel
