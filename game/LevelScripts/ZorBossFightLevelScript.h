#pragma once
// Zor's fight in three waves, with a spawner and a healing-tile spawner of its own for each wave.
//
// Designer fields: those of BossLevelScript, "_bossCharacterType", "_recruitCharacterType", "_wave1Objects", "_wave2Objects",
// "_characterWave2Spawner", "_characterWave3Spawner", "_healingTileWave2Spawner", "_healingTileWave3Spawner", "_opponentsWave2", "_opponentsWave3".
#include "game/LevelScripts/BossWaveFight.h"

namespace virel {

class ZorBossFightLevelScript : public BossWaveFight {
public:
    ZorBossFightLevelScript();
    void Serialize(engine::Archive& archive) override;
};

} // namespace virel
