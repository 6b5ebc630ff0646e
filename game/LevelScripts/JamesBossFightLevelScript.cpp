#include "game/LevelScripts/JamesBossFightLevelScript.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(JamesBossFightLevelScript);

JamesBossFightLevelScript::JamesBossFightLevelScript() {
}

void JamesBossFightLevelScript::Serialize(engine::Archive& archive) {
    SerializeWaves(archive, "_characterSpawner", "_characterSpawner", "_healingTileSpawner", "_healingTileSpawner", false);
}

} // namespace virel
