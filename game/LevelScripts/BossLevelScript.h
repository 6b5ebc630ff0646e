#pragma once
// The base of the boss fights: the boss pawn, a guard against a player victory
// until the boss's confession has played, one dialogue set chosen per fight
// and remembered per chapter and level in the save record, the confession that
// closes a fight, the won outro that recruits the boss's character, the silent
// removal of the other opponents when the boss is knocked out, and the blinks
// that scene events and the final scenes use.
//
// A dialogue index read back from the save record is never used to index when
// it lies outside its list: the first set of that list is used, logged.
//
// Designer fields: "_firstEncounterDialog", "_unbeatenDialogList",
// "_beatenDialogList", "_sensitiveDialog" (sets of "_intro", "_middle1",
// "_middle2", "_outro"), "_confessionDialogKey", "_recruitCharacterModelPrefab"
// (template name), "_allyRecruitmentPopUp" (scene object with an
// AllyRecruitmentPopUpHelper; may be empty).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/LevelScripts/BaseLevelScript.h"
#include "game/LevelScripts/DialogForBossFight.h"
#include "game/MetaGame/SaveData.h"

namespace engine {
class Transform;
}

namespace virel {

class AllyRecruitmentPopUpHelper;

class BossLevelScript : public BaseLevelScript {
public:
    // How long BlinkTransitionToNextScene waits for the next level's match before it gives the screen back.
    static constexpr float NextSceneTimeoutSeconds = 10.0f;

    void Serialize(engine::Archive& archive) override;
    void OnDestroy() override;

    void OnPostSetup() override;
    engine::Routine PlayerWonOutroRoutine() override;
    virtual CharacterTypes BossCharacter() const { return CharacterTypes::None; }
    virtual CharacterTypes RecruitCharacter() const { return CharacterTypes::None; }
    virtual void HandlePawnEliminated(PawnHandler* deadPawn);

    // Chooses the set for this visit and stores the choice in the save record.
    std::optional<DialogForBossFight> GetDialogForBoss();
    std::optional<DialogForBossFight> LoadDialogFromSave() const;
    bool GetLastSeenDialogSave(SaveData::LevelDialogData& out) const;
    void SaveCurrentDialogIndex(SaveData::LevelDialogState state, int dialogIndex);

    using BaseLevelScript::ShowDialogue;
    engine::Routine ShowDialogue(DialogForBossFightKeys dialogType, bool ignoreFirstSkipReveal);
    engine::Routine ShowDialogue(std::string key, bool isConfession);

    engine::Routine ConfessionRoutine();
    void RemoveAllNonBossEnemies();
    engine::Transform* GetVirelTransformForCamera() const;

    engine::Routine BlinkCloseRoutine();
    engine::Routine BlinkOpenRoutine();
    void BlinkClear();
    void BlinkTransitionToNextScene();
    void DEBUG_StartConfessionNow();

    // Null when the scene names none.
    AllyRecruitmentPopUpHelper* AllyRecruitmentPopUp() const;

    PawnHandler* Boss() const { return _boss.get(); }
    void SetBoss(PawnHandler* pawn) { _boss = pawn; }
    const std::optional<DialogForBossFight>& SelectedDialogue() const { return _selectedDialogue; }

    // The fight's run-time state as the framework and tests see it.
    const DialogForBossFight& FirstEncounterDialog() const { return _firstEncounterDialog; }
    const std::vector<DialogForBossFight>& UnbeatenDialogList() const { return _unbeatenDialogList; }
    const std::vector<DialogForBossFight>& BeatenDialogList() const { return _beatenDialogList; }

protected:
    // Victory forbidden, the set chosen, the boss found and its knock-out heard.
    void SetupFight(std::optional<DialogForBossFight> dialogue, PawnHandler* boss);
    // The save record's note that the match is ending, set when the confession begins.
    virtual void EnterMatchEndFlow();
    // The boss of the current wave: the stored one while it stands, else the active pawn of BossCharacter
    // (after a reset or a resume the board holds a new pawn object).
    PawnHandler* CurrentBoss();
    static int CurrentChapter();
    static int CurrentLevel();
    // The set at that position, or the list's first one (logged) when the position lies outside it.
    std::optional<DialogForBossFight> PickFromList(const std::vector<DialogForBossFight>& list, int index,
                                                   const char* listName) const;

    DialogForBossFight _firstEncounterDialog;
    std::vector<DialogForBossFight> _unbeatenDialogList;
    std::vector<DialogForBossFight> _beatenDialogList;
    std::optional<DialogForBossFight> _sensitiveDialog;
    std::string _confessionDialogKey;
    std::string _recruitCharacterModelPrefab;
    std::string _allyRecruitmentPopUp;
    std::optional<DialogForBossFight> _selectedDialogue;
    engine::Ref<PawnHandler> _boss;

private:
    engine::Subscription _onPawnEliminated;
};

} // namespace virel
