#include "game/LevelScripts/LuBossFightLevelScript.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LuBossFightLevelScript);

LuBossFightLevelScript::LuBossFightLevelScript() {
    _shape.waves = 2;
    _shape.conversation1Wait = 0.5f;
    _bossCharacterType = CharacterTypes::LuBoss;
    _recruitCharacterType = CharacterTypes::Lu;
}

void LuBossFightLevelScript::Serialize(engine::Archive& archive) {
    SerializeWaves(archive, "_characterSpawner", "_characterSpawner", "_healingTileSpawner", "_healingTileSpawner", false);
    // The boss and the recruit are fixed, and the second wave brings no companions.
    _bossCharacterType = CharacterTypes::LuBoss;
    _recruitCharacterType = CharacterTypes::Lu;
    _wave2.opponents.clear();
    _wave2.nightmareOpponents.clear();
}

} // namespace virel
