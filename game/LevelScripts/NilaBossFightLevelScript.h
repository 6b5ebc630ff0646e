#pragma once
// Nila's fight in three waves; the pause before the first talk leaves input on.
//
// Designer fields: those of BossLevelScript, "_bossCharacterType", "_recruitCharacterType", "_wave1Objects", "_wave2Objects",
// "_characterWave2Spawner", "_characterWave3Spawner", "_healingTileSpawner", "_opponentsWave2", "_opponentsWave3".
#include "game/LevelScripts/BossWaveFight.h"

namespace virel {

class NilaBossFightLevelScript : public BossWaveFight {
public:
    NilaBossFightLevelScript();
    void Serialize(engine::Archive& archive) override;
};

} // namespace virel
