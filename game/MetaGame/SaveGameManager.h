#pragma once
// The service that owns the save record of the current account.
//
// Only what the match, the teams and the pawns use is here so far: the record
// itself, a fresh record, the questions asked of it (tutorial completed,
// nightmare run, in-match save), the lineup and run cursor, the opposing-team
// index, experience, the heroine's equipment, keywords, the end-flow flag,
// write requests and the match snapshots a match resumes from. Authentication,
// loading from the save slot, migrations and the end-of-frame write come with
// the save manager's own work.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/MetaGame/SaveData.h"
#include "kestrel/core/Service.h"

namespace virel {

class SaveGameManager : public kestrel::Service<SaveGameManager> {
public:
    using SaveData = virel::SaveData;

    void Start() override;
    void OnDestroy() override;

    static constexpr int SLOT_TO_USE = 0;

    // The record; null while none is loaded.
    SaveData* saveData() const { return _saveData.get(); }
    bool IsReady() const { return _saveData != nullptr; }

    // A new record (keeping the current settings when asked); requests no write.
    void CreateNewSaveData(bool preserveSettings);

    // A write request. Refused after a record from a newer version was read.
    void SaveCurrentState(bool forceSaveThisFrame = false);
    void ForceSave() { SaveCurrentState(true); }
    // Set by every accepted request until the record is written.
    bool IsWriteRequested() const { return _writeRequested; }
    int WriteRequestCount() const { return _writeRequestCount; }
    bool SaveFromFutureDetected() const { return _saveFromFutureDetected; }
    void SetSaveFromFutureDetected(bool value) { _saveFromFutureDetected = value; }

    // Derived questions; all false without a record.
    bool IsTutorialCompleted() const;
    bool IsNightmareRun() const;
    bool InMatchSaveExists() const;

    // Stores the flag; a change asks for a write.
    bool InMatchEndFlow() const;
    void SetInMatchEndFlow(bool value);
    bool InMatchEndFlow_Challenges() const;
    void SetInMatchEndFlow_Challenges(bool value);

    // Adds the keyword when absent (asking for a write when saveToDiskNow); false when it was there.
    bool TrySetKeyword(const std::string& keyword, bool saveToDiskNow);
    bool CheckKeyword(const std::string& keyword) const;
    bool RemoveKeyword(const std::string& keyword);

    // The record's own lists and cursor (not copies). Only valid while a record is loaded.
    std::vector<CharacterTypes>& Lineup() { return _saveData->Lineup; }
    RunShufflerSave& RunShuffleData() { return _saveData->RunShufflerData; }

    // -1 when no variant was chosen (or no record); setting asks for a write.
    int OpponentTeamIndex() const;
    void SetOpponentTeamIndex(int index);

    // Total experience of the character, 0 when it has none.
    int GetCharacterXP(CharacterTypes character) const;
    // The level for that experience from the run's character definitions; 1 without them.
    int GetCharacterLevel(CharacterTypes character) const;

    AbilityTypes VirelAbility() const;
    MemoriaTypes VirelMemoria() const;
    // Null when the record holds none.
    NightmareData* GetNightmareData() const;

    const std::string& TransSceneSnapShot() const;
    void SetTransSceneSnapShot(std::string json);

    // Stores the match to resume: the active team, a new board snapshot and the board's undo list itself,
    // in the challenge fields (with the challenge's key) on a challenge floor, else in the story fields
    // with the in-match-save flag; then asks for a write. Nothing while saving is disabled for the level
    // or while either team has no pawn.
    void TakeMatchSnapshot();
    // The board's OnUndo handler: the match after the undo is stored.
    void OnUndo() { TakeMatchSnapshot(); }
    // At every match start (new or resumed): hear the match's turn starts and the board's movement stops
    // and undos, each of which takes a match snapshot; the turn start a resumed match raises takes none.
    void OnMatchStarted(bool isNewMatch);
    // The saved undo lists of a story and of a challenge match; null when missing.
    std::shared_ptr<BoardManager::SnapShotList> GetUndoSnapshot() const;
    std::shared_ptr<BoardManager::SnapShotList> GetChallengeUndo() const;
    // Match snapshots are off until the next load of the record (a level script that does not allow saving).
    void SetSaveGameDisabledForLevel() { _saveGameDisabled = true; }
    bool SaveGameDisabled() const { return _saveGameDisabled; }

    // Raised after every load and reset of the record.
    engine::Event<> OnSaveGameUpdateReceived;

private:
    std::unique_ptr<SaveData> _saveData;
    bool _writeRequested = false;
    int _writeRequestCount = 0;
    bool _saveFromFutureDetected = false;
    bool _saveGameDisabled = false;
    bool _justLoadedSaveGame = false;
    void UnsubscribeMatch();
};

} // namespace virel
