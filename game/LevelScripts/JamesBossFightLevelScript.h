#pragma once
// James's fight in three waves from one spawner.
//
// Designer fields: those of BossLevelScript, "_bossCharacterType", "_recruitCharacterType", "_wave1Objects", "_wave2Objects",
// "_characterSpawner", "_healingTileSpawner", "_opponentsWave2", "_opponentsWave3".
#include "game/LevelScripts/BossWaveFight.h"

namespace virel {

class JamesBossFightLevelScript : public BossWaveFight {
public:
    JamesBossFightLevelScript();
    void Serialize(engine::Archive& archive) override;
};

} // namespace virel
