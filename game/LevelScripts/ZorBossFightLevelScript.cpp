/*
 * Configures a BossWaveFight through field names alone: each later wave gets its own character and
 * healing-tile spawner, and the constructor changes nothing.
 */
#include "game/LevelScripts/ZorBossFightLevelScript.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ZorBossFightLevelScript);

ZorBossFightLevelScript::ZorBossFightLevelScript() {
}

void ZorBossFightLevelScript::Serialize(engine::Archive& archive) {
    SerializeWaves(archive, "_characterWave2Spawner", "_characterWave3Spawner", "_healingTileWave2Spawner", "_healingTileWave3Spawner", false);
}

} // namespace virel
