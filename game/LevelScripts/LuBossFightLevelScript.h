#pragma once
// Lu's fight in two waves: the second wave is the boss alone, and its knock-out is the confession.
//
// Designer fields: those of BossLevelScript, "_wave1Objects", "_wave2Objects",
// "_characterSpawner", "_healingTileSpawner".
#include "game/LevelScripts/BossWaveFight.h"

namespace virel {

class LuBossFightLevelScript : public BossWaveFight {
public:
    LuBossFightLevelScript();
    void Serialize(engine::Archive& archive) override;
};

} // namespace virel
