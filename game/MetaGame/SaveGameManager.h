#pragma once
// The service that owns the save record of the current account.
//
// Only what the match, the teams and the pawns use is here so far: the record
// itself, a fresh record, the questions asked of it (tutorial completed,
// nightmare run, in-match save), the lineup and run cursor, the opposing-team
// index, experience, the heroine's equipment, keywords, the end-flow flag and
// write requests. Authentication, loading from the save slot, migrations, the
// end-of-frame write and match snapshots come with the save manager's own work.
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

    // Raised after every load and reset of the record.
    engine::Event<> OnSaveGameUpdateReceived;

private:
    std::unique_ptr<SaveData> _saveData;
    bool _writeRequested = false;
    int _writeRequestCount = 0;
    bool _saveFromFutureDetected = false;
};

} // namespace virel
