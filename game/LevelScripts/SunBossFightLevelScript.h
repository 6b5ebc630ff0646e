#pragma once
// Sun's fight in three waves; only the first knock-out waits for the ball to land.
//
// Designer fields: those of BossLevelScript, "_bossCharacterType", "_recruitCharacterType", "_wave1Objects", "_wave2Objects",
// "_characterSpawnerWave_1", "_characterSpawnerWave_2", "_healingTileSpawner", "_nightmareWave2", "_nightmareWave3", "_opponentsWave2", "_opponentsWave3".
#include "game/LevelScripts/BossWaveFight.h"

namespace virel {

class SunBossFightLevelScript : public BossWaveFight {
public:
    SunBossFightLevelScript();
    void Serialize(engine::Archive& archive) override;
};

} // namespace virel
