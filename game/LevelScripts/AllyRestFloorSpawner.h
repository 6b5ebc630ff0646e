#pragma once
// Beside a rest floor: an ally recruited in a challenge whose chapter this is
// walks on, says its line, leaves again and joins the roster.
//
// Designer fields: "_characterSpawner" and "_allyRecruitmentPopUp" (scene object
// names holding a MidMatchSpawner and an AllyRecruitmentPopUpHelper; the popup may
// be empty).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/UI/Localisation/DialogueLineData.h"

namespace virel {

class AllyRecruitmentPopUpHelper;
class BaseLevelScript;
class MidMatchSpawner;

class AllyRestFloorSpawner : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;

    // Picks the ally to show this visit from the save record; none when no recruit fits.
    void SetUp(int chapterIndex);
    bool CanShowAllySpawn() const;
    engine::Routine MainRoutine();
    engine::Routine ShowDialogue(std::vector<DialogueLineData> lines);

    CharacterTypes AllyToSpawn() const { return _allyToSpawn; }
    void SetCharacterSpawner(MidMatchSpawner* spawner);
    void SetAllyRecruitmentPopUp(AllyRecruitmentPopUpHelper* popup);
    // The script whose dialogue screen the ally's line is told on.
    void SetDialogueOwner(BaseLevelScript* script);

private:
    void ResolveObjects();

    std::string _characterSpawnerName;
    std::string _allyRecruitmentPopUpName;
    bool _resolved = false;
    engine::Ref<MidMatchSpawner> _characterSpawner;
    engine::Ref<AllyRecruitmentPopUpHelper> _allyRecruitmentPopUp;
    engine::Ref<BaseLevelScript> _dialogueOwner;
    CharacterTypes _allyToSpawn = CharacterTypes::None;
};

} // namespace virel
