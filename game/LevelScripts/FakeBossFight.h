#pragma once
// An ordinary match staged like a boss fight around one character, framed by
// an intro and an outro dialogue. The pair is chosen by how far the player has
// levelled that character; the first meeting is remembered by a keyword in the
// save record. A won fight can recruit the character.
//
// Designer fields: "_dialogList" (entries {"AllyLevel", "_keyForDialog_Intro",
// "_keyForDialog_Outro"}), "_fakeBossType", "_recruitCharacter",
// "allyRecruitmentPopUp" (scene object with an AllyRecruitmentPopUpHelper).
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/LevelScripts/BaseLevelScript.h"

namespace virel {

class FakeBossFight : public BaseLevelScript {
public:
    struct DialogForLevel {
        // -1 marks the first meeting.
        int AllyLevel = 1;
        std::string _keyForDialog_Intro = "c0_e2_i";
        std::string _keyForDialog_Outro = "c0_e2_o";
        friend bool operator==(const DialogForLevel&, const DialogForLevel&) = default;
    };

    void Serialize(engine::Archive& archive) override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PlayerWonOutroRoutine() override;

    engine::Routine PartA();
    std::optional<DialogForLevel> GetDialogForBoss(CharacterTypes bossType) const;

    static std::string SeenKeyword(CharacterTypes bossType) { return "BossSeen_" + ToString(bossType); }
    const std::optional<DialogForLevel>& SelectedDialog() const { return _selectedDialog; }
    void SetDialogList(std::vector<DialogForLevel> list) { _dialogList = std::move(list); }

private:
    std::vector<DialogForLevel> _dialogList;
    CharacterTypes _fakeBossType = CharacterTypes::Lu;
    bool _recruitCharacter = false;
    std::string allyRecruitmentPopUp;
    std::optional<DialogForLevel> _selectedDialog;
};

ENGINE_JSON_FIELDS(FakeBossFight::DialogForLevel, AllyLevel, _keyForDialog_Intro, _keyForDialog_Outro)

} // namespace virel
