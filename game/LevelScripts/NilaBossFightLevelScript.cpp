/*
 * Sets up the shared wave fight for one boss: input stays on before the first conversation, and
 * one healing-tile spawner field fills both healing slots.
 */
#include "game/LevelScripts/NilaBossFightLevelScript.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(NilaBossFightLevelScript);

NilaBossFightLevelScript::NilaBossFightLevelScript() {
    _shape.conversation1InputOff = false;
}

void NilaBossFightLevelScript::Serialize(engine::Archive& archive) {
    SerializeWaves(archive, "_characterWave2Spawner", "_characterWave3Spawner", "_healingTileSpawner", "_healingTileSpawner", false);
}

} // namespace virel
