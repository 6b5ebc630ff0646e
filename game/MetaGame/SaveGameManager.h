#pragma once
// The service that owns the save record of the current cloud account.
//
// It authenticates through the cloud service, syncs the save slots, reads the
// record from slot 0 (bringing older formats up to the current one) and writes
// it back once, at the end of every frame in which a write was asked for.
// A record of a newer format locks writing until another account is loaded; an
// unreadable record is copied beside its file before a fresh one replaces it.
// It also stores the match to resume (board snapshot, undo list, turn) at the
// fixed moments of a match.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/MetaGame/SaveData.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/ResultCode.h"
#include "kestrel/core/Service.h"

namespace kestrel {
class ISaveSlot;
class ISaveSlotSystem;
} // namespace kestrel

namespace virel {

class CharacterDefAsset;
class CharacterDefinitionList;
class NightmareSettings;

class SaveGameManager : public kestrel::Service<SaveGameManager> {
public:
    using SaveData = virel::SaveData;

    static constexpr int SAVE_VERSION = SaveData::SAVE_VERSION;
    static constexpr int SAVE_SUBVERSION = SaveData::SAVE_SUBVERSION;
    static constexpr int SLOT_TO_USE = 0;
    static constexpr const char* CORRUPT_BACKUP_SUFFIX = ".corrupt";

    void Start() override;
    void OnDestroy() override;

    // ---- The record, its loading and writing ----------------------------------------------------

    // The record; null while none is loaded.
    SaveData* saveData() const { return _saveData.get(); }
    bool IsReady() const { return _saveData != nullptr; }

    // Drops the record, authenticates (unless skipping), syncs the slots and loads the record.
    void AuthenticateCloud(bool skipAuthentication);
    // The load step alone, from the slot system's current data.
    void ReloadSaveFromDisk() { LoadCurrentState(); }
    // Runs the action now when a record is loaded, else when the next load completes (in arrival order).
    void ReturnWhenReady(std::function<void()> action);

    // A new record (keeping the current settings when asked); requests no write.
    void CreateNewSaveData(bool preserveSettings);
    // A fresh record keeping the settings, a write request, then OnSaveGameUpdateReceived.
    void ResetSaveGame();

    // A write request: the record is written once, at the end of this frame. Refused while a record of a
    // newer format is loaded. The flag has no effect.
    void SaveCurrentState(bool forceSaveThisFrame = false);
    void ForceSave() { SaveCurrentState(true); }
    // Changes since the last completed write (requests not refused by the lock).
    bool IsWriteRequested() const { return _writeRequested; }
    int WriteRequestCount() const { return _writeRequestCount; }
    // Records handed to the save slot.
    int WriteCount() const { return _writeCount; }
    bool SaveFromFutureDetected() const { return _saveFromFutureDetected; }
    void SetSaveFromFutureDetected(bool value) { _saveFromFutureDetected = value; }

    kestrel::ISaveSlot* SaveSlot() const { return _saveSlot.get(); }
    void SetSaveSlot(std::shared_ptr<kestrel::ISaveSlot> slot) { _saveSlot = std::move(slot); }

    // ---- Conflicts --------------------------------------------------------------------------------

    bool IsConflictDetected() const;
    bool IsRemoteSaveDataCorrupted() const;
    void TakeLocal();
    void TakeRemote();

    // ---- Derived questions (all false without a record) -------------------------------------------

    bool IsTutorialCompleted() const;
    bool ActiveRunExists() const;
    bool GetPlayerFinishedGame() const;
    bool BeatenMomDialogCheck() const;
    bool IsNightmareRun() const;
    bool InMatchSaveExists() const;
    // The first entry of that chapter and level; false and a record of zeros when there is none.
    bool GetLevelDialogData(int chapter, int level, SaveData::LevelDialogData& out) const;
    // Overwrites that entry's index and state or appends one; requests no write.
    void SetLevelDialogData(int chapter, int level, int index, SaveData::LevelDialogState state);

    // ---- Keywords ---------------------------------------------------------------------------------

    // Adds the keyword when absent (asking for a write when saveToDiskNow); false when it was there.
    bool TrySetKeyword(const std::string& keyword, bool saveToDiskNow);
    bool CheckKeyword(const std::string& keyword) const;
    // Removes the first occurrence; no write request.
    bool RemoveKeyword(const std::string& keyword);

    // ---- Accessors: the record's own lists and sub-records (not copies) ----------------------------
    // Without a record they log an error and hand out a scratch record's, so no caller dereferences null.

    std::vector<CharacterTypes>& Lineup() { return Record().Lineup; }
    std::vector<CharacterTypes>& Roster() { return Record().Roster; }
    std::vector<CharacterTypes>& RecruitsFromChallenges() { return Record().RecruitsFromChallenges; }
    RunShufflerSave& RunShuffleData() { return Record().RunShufflerData; }
    std::vector<AbilityTypes>& GetAcquiredVirelAbilities() { return Record().AcquiredVirelAbilities; }
    std::vector<MemoriaTypes>& GetAcquiredVirelMemoria() { return Record().AcquiredVirelMemoria; }
    std::vector<AbilityTypes>& UnlockedVirelAbilities() { return Record().UnlockedVirelAbilities; }
    std::vector<AbilityTypes>& GetUnlockedVirelAbilities() { return Record().UnlockedVirelAbilities; }
    std::vector<MemoriaTypes>& UnlockedVirelMemoria() { return Record().UnlockedVirelMemoria; }
    std::vector<MemoriaTypes>& GetUnlockedVirelMemoria() { return Record().UnlockedVirelMemoria; }
    std::vector<AbilityTypes>& AbilitiesSeen() { return Record().AbilitiesSeen; }
    std::vector<AbilityTypes>& GetAbilitiesSeenInRestFloor() { return Record().AbilitiesSeen; }
    std::vector<MemoriaTypes>& GetSeenVirelMemoria() { return Record().SeenMemoria; }
    std::vector<AbilityTypes>& AbilitiesEverAcquired() { return Record().AbilitiesEverAcquired; }
    std::vector<MemoriaTypes>& MemoriaEverAcquired() { return Record().MemoriaEverAcquired; }
    std::vector<AbilityTypes>& GetAbilityNotifications() { return Record().AbilityNotifications; }
    std::vector<MemoriaTypes>& GetMemoriaNotifications() { return Record().MemoriaNotifications; }
    std::vector<SaveData::AbilityMastery>& GetAbilityMasteries() { return Record().AbilityMasteries; }
    std::vector<SaveData::CharacterXP>& GetTeamXp() { return Record().TeamXP; }
    std::vector<AbilityTypes>& SeenUnlocks_Ability() { return Record().SeenUnlocks_Ability; }
    std::vector<MemoriaTypes>& SeenUnlocks_Memoria() { return Record().SeenUnlocks_Memoria; }
    SaveData::SettingsData& Settings() { return Record().Settings; }
    // Draws through DeterministicRNG advance the stored state in place.
    RandomGeneratorState& DeterministicRNGState() { return Record().RNGState; }

    int FurthestChapterReached() const;
    void SetFurthestChapterReached(int chapter);
    int PreviouslyUnlockedChapter() const;
    void SetPreviouslyUnlockedChapter(int chapter);
    bool SeenShortcutDialogue() const;
    void SetSeenShortcutDialogue(bool value);
    const std::string& QuipSaveJson() const;
    // Writes.
    void SetQuipSaveJson(std::string json);
    const std::string& GoalsSaveJson() const;
    void SetGoalsSaveJson(std::string json);
    int GetTotalRunCount() const;
    bool GetCheatUsed() const;
    void SetCheatWasUsed();
    SaveData::LevelDialogData CurrentBossFightDialog() const;
    void SetCurrentBossFightDialog(const SaveData::LevelDialogData& dialog);

    // -1 when no variant was chosen (or no record); setting asks for a write.
    int OpponentTeamIndex() const;
    void SetOpponentTeamIndex(int index);

    // Total experience of the character, 0 when it has none.
    int GetCharacterXP(CharacterTypes character) const;
    // The level for that experience from the run's character definitions; 1 without them.
    int GetCharacterLevel(CharacterTypes character) const;
    const CharacterDefinitionList* CharacterDefinitions() const;
    const CharacterDefAsset* GetCharacterDefinition(CharacterTypes character) const;

    AbilityTypes VirelAbility() const;
    // Equips it and removes it from the ability notifications; no write.
    void SetVirelAbility(AbilityTypes ability);
    MemoriaTypes VirelMemoria() const;
    void SetVirelMemoria(MemoriaTypes memoria);
    // Null when the record holds none.
    NightmareData* GetNightmareData() const;

    // ---- Runs and progression ----------------------------------------------------------------------

    // The record side of a new story run: a fresh random state, the run's lists emptied, the run count
    // raised and mastered abilities given back; a write request.
    void StartNewRun();
    // A nightmare run from the nightmare settings: its hit points and starting acquisitions.
    void SetupNightmareRun(const NightmareSettings& settings);
    // Writes.
    void SetPlayerHasFinishedGame();
    // The cursor to chapter 1 level 0, no run; writes.
    void SetTutorialComplete();
    // Adds xp clamped to what the character can still gain; returns the amount added.
    int AddCharacterXP(CharacterTypes character, int xp);
    // Developer operations: the character's experience to half its maximum or to 0 (an entry is
    // appended when absent), every entry dropped, or the four first allies to one point short of
    // their next level. No write request.
    void SetCharacterXPToHalf(CharacterTypes character);
    void SetCharacterXPToZero(CharacterTypes character);
    void DEBUG_ResetAllCharacterXP();
    void DEBUG_IncreaseAllCharacterXP();
    void UnlockVirelAbility(AbilityTypes ability);
    void UnlockVirelMemoria(MemoriaTypes memoria);
    void AcquireVirelAbility(AbilityTypes ability);
    void AcquireVirelMemoria(MemoriaTypes memoria);
    // Both 0 unless the ability has a mastery target and has been used.
    void GetMasteryData(AbilityTypes ability, unsigned& current, unsigned& target) const;
    // One use of the equipped ability.
    void IncreaseAbilityMastery();
    void FillInMasteredAbilities();
    // Writes.
    void AddCharacterToRoster(CharacterTypes character);
    // False for the heroine or a character already recruited; writes when added.
    bool TryAddCharacterFromChallenges(CharacterTypes character);

    // ---- In-match saves ---------------------------------------------------------------------------

    // Stores the match to resume: the active team, a new board snapshot and a copy of the board's undo
    // list, in the challenge fields (with the challenge's key) on a challenge floor, else in the story
    // fields with the in-match-save flag; then asks for a write. Nothing while saving is disabled for the
    // level or while either team has no pawn.
    void TakeMatchSnapshot();
    // The board's OnUndo handler: the match after the undo is stored.
    void OnUndo() { TakeMatchSnapshot(); }
    // At every match start (new or resumed): hear the match's turn starts and the board's movement stops
    // and undos, each of which takes a match snapshot; the turn start a resumed match raises takes none.
    void OnMatchStarted(bool isNewMatch);
    // Copies of the stored boards.
    BoardManager::SnapShotData GetMatchSnapshot() const;
    BoardManager::SnapShotData GetChallengeSnapshot() const;
    Team CurrentTeamInMatch() const;
    Team GetChallengeTeam() const;
    // The saved undo lists of a story and of a challenge match; null when missing.
    const BoardManager::SnapShotList* GetUndoSnapshot() const;
    const BoardManager::SnapShotList* GetChallengeUndo() const;
    const std::string& GetSavedChallengeKey() const;
    // Stores the flag; a change asks for a write.
    bool InMatchEndFlow() const;
    void SetInMatchEndFlow(bool value);
    bool InMatchEndFlow_Challenges() const;
    void SetInMatchEndFlow_Challenges(bool value);
    // The challenge's field while a challenge is played, else the story's. Setting stores the match when
    // one is in its Match state, otherwise asks for a write.
    int LevelScriptRoutineIndex() const;
    void SetLevelScriptRoutineIndex(int index);
    int& GetLevelScriptRoutineIndex();
    // Match snapshots are off until the next load of the record or the next cursor move.
    void SetSaveGameDisabledForLevel() { _saveGameDisabled = true; }
    bool SaveGameDisabled() const { return _saveGameDisabled; }
    const std::string& TransSceneSnapShot() const;
    void SetTransSceneSnapShot(std::string json);
    // The run cursor moved: a new level starts without a stored match.
    void SaveLevelData(const RunShufflerSave& runData);
    // The run ended.
    void ClearRunSave();
    // The challenge match ended or was abandoned.
    void ClearChallengeRunSave();

    // Raised after every load and reset of the record.
    engine::Event<> OnSaveGameUpdateReceived;
    // Raised when the save slot reports a conflict.
    engine::Event<> OnConflictDetected;
    // Raised after every write.
    static inline engine::Event<> OnSaveSuccess;

private:
    SaveData& Record();
    void SetCharacterXP(CharacterTypes character, int xp);
    const SaveData* Loaded() const { return _saveData.get(); }
    kestrel::ISaveSlotSystem* SlotSystem();
    kestrel::ISaveSlotSystem* SlotSystem() const;
    void OnAuthenticated(int generation);
    void OnSlotsSynced(int generation, kestrel::ResultCode result);
    void LoadCurrentState();
    // True when the record could be brought up to the current version.
    bool MigrateSaveData(const std::string& text);
    void LockSaving();
    void ReleaseLockForAnotherAccount();
    void KeepUnreadableBytes(const kestrel::Bytes& bytes, const char* suffix);
    void FinishLoad();
    engine::Routine SaveRoutine();
    void WriteRecord();
    void OnConflict(const std::string& conflictId);
    void UnsubscribeMatch();

    std::unique_ptr<SaveData> _saveData;
    // Handed out by the accessors while no record is loaded.
    SaveData _scratch;
    std::shared_ptr<kestrel::ISaveSlot> _saveSlot;
    kestrel::ISaveSlotSystem* _conflictSource = nullptr;
    std::vector<std::function<void()>> _readyCallbacks;
    engine::Coroutine _saveRoutine;
    bool _savePending = false;
    bool _writeRequested = false;
    int _writeRequestCount = 0;
    int _writeCount = 0;
    bool _warnedNoSlot = false;
    bool _saveFromFutureDetected = false;
    // The folder of the account whose record set the lock.
    std::string _lockedAccountFolder;
    bool _saveGameDisabled = false;
    bool _justLoadedSaveGame = false;
    int _authGeneration = 0;
};

} // namespace virel
