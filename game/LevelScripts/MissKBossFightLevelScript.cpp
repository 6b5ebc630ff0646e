#include "game/LevelScripts/MissKBossFightLevelScript.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MissKBossFightLevelScript);

MissKBossFightLevelScript::MissKBossFightLevelScript() {
    _shape.conversation2Wait = 0.0f;
}

void MissKBossFightLevelScript::Serialize(engine::Archive& archive) {
    SerializeWaves(archive, "_characterSpawner", "_characterSpawner", "_healingTileSpawner", "_healingTileSpawner", true);
}

} // namespace virel
