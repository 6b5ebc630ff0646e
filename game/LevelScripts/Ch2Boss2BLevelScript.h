#pragma once
// A chapter-2 boss that splits off two fragment enemies, each tethered to it,
// when its hit points come down to a set value. The match ends by the usual
// elimination rule, with or without the fragments.
//
// Designer fields: "_bossCharacter", "_fragmentsSpawnAtBossHP",
// "_fragmentCharacter", "_fragmentSpawner" (name of a scene object with a
// MidMatchSpawner), "_tetherFXPrefab" (template with a TetherVFX).
#include <string>

#include "game/LevelScripts/BaseLevelScript.h"

namespace virel {

class Ch2Boss2BLevelScript : public BaseLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;

    engine::Routine PartA();

private:
    CharacterTypes _bossCharacter = CharacterTypes::MissKowalski;
    int _fragmentsSpawnAtBossHP = 1;
    // The roster has no fragment character of its own; designers pick the one that splits off.
    CharacterTypes _fragmentCharacter = CharacterTypes::KidStreet;
    std::string _fragmentSpawner;
    std::string _tetherFXPrefab;
};

} // namespace virel
