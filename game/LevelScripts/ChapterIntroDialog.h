#pragma once
// The script of a chapter intro level: one of several intro dialogues, moving
// on by one per visit through the level's dialogue record (whose state stays
// None), with a boss that may be spawned for the intro and removed after it.
//
// Designer fields: "_bossCharacter", "_introDialogKeys", "_characterSpawner"
// (name of a scene object with a MidMatchSpawner), "_spawnBoss" (default true).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/LevelScripts/BaseLevelScript.h"

namespace virel {

class ChapterIntroDialog : public BaseLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    engine::Routine MatchIntroRoutine() override;
    // The next intro key; stores its position in the level's record.
    virtual std::string GetIntoDialogKey();

    using BaseLevelScript::ShowDialogue;
    engine::Routine ShowDialogue(std::string dialogKey);

    PawnHandler* SpawnedBoss() const { return _boss.get(); }

protected:
    engine::Routine ChapterIntroRoutine();

    CharacterTypes _bossCharacter = CharacterTypes::None;
    std::vector<std::string> _introDialogKeys;
    std::string _characterSpawner;
    bool _spawnBoss = true;
    engine::Ref<PawnHandler> _boss;
};

} // namespace virel
