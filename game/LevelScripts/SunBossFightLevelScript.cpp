/*
 * Configures a BossWaveFight: the constructor sets one shape flag, and Serialize names the wave
 * fields, with both waves sharing one healing-tile spawner field.
 */
#include "game/LevelScripts/SunBossFightLevelScript.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SunBossFightLevelScript);

SunBossFightLevelScript::SunBossFightLevelScript() {
    _shape.ballWaitAtFirstKnockOut = true;
}

void SunBossFightLevelScript::Serialize(engine::Archive& archive) {
    SerializeWaves(archive, "_characterSpawnerWave_1", "_characterSpawnerWave_2", "_healingTileSpawner", "_healingTileSpawner", true);
}

} // namespace virel
