/*
 * Keeps the player's save record in memory, loads it from a cloud save slot and writes it back as
 * JSON. Loading runs from AuthenticateCloud through slot sync to LoadCurrentState, which parses,
 * migrates or replaces the record and ends in FinishLoad, where waiting callbacks run. Gameplay
 * code then reads and changes the record through small accessors; several setters change memory
 * only, while others also call SaveCurrentState, which gathers a frame's requests into one write.
 * During a match, listeners on the match and board services store snapshots, with separate fields
 * for the run and for challenges. Getters fall back to defaults while no record is loaded, and a
 * record from a newer version blocks saving.
 */
#include "game/MetaGame/SaveGameManager.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/HelperClasses/DeterministicRNG.h"
#include "game/HelperClasses/MatchSeed.h"
#include "engine/core/Random.h"
#include "game/MetaGame/MasteryDefinitions.h"
#include "game/MetaGame/NightmareSettings.h"
#include "game/MetaGame/RunManager.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/ISaveSlot.h"
#include "kestrel/cloud/ISaveSlotSystem.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SaveGameManager);

namespace {

// True for an empty string too, because all_of holds on an empty range. The lambda takes unsigned
// char since std::isspace is undefined for negative char values.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Accessors that return a const reference need an object that outlives the call when no record is
// loaded; a temporary would leave the caller with a dangling reference.
const std::string kEmpty;

constexpr int kLastChapter = 7;
// The level in kLastChapter whose Beaten dialog counts as finishing the game. MigrateSaveData
// moves an old entry for chapter 7, level 3 to level 4, so BeatenMomDialogCheck still finds it.
constexpr int kMomLevel = 4;

// The record keeps no live pawn: entries name their pawn by the id they were taken with.
BoardManager::SnapShotData Detached(BoardManager::SnapShotData snapshot) {
    for (BoardManager::PawnData& entry : snapshot.PawnData) {
        if (entry.PawnInstance) {
            // The id has to be read before the reset below drops the pawn. An entry without a live
            // pawn keeps the id it already carries.
            entry.PawnInstanceID = entry.PawnInstance->GetInstanceID();
        }
        entry.PawnInstance.reset();
    }
    return snapshot;
}

// Works on copies, so the board's own undo list keeps its live pawns while the record gets entries
// with ids alone.
BoardManager::SnapShotList Detached(const BoardManager::SnapShotList& list) {
    BoardManager::SnapShotList copy;
    copy.reserve(list.size());
    for (const BoardManager::SnapShotData& snapshot : list) {
        copy.push_back(Detached(snapshot));
    }
    return copy;
}

} // namespace

// ---- Lifecycle -------------------------------------------------------------------------------------

void SaveGameManager::Start() {
    // Called for its side effect: the non-const overload subscribes to conflicts if a slot system
    // is already there. If not, a later call, such as the one in OnAuthenticated, does it.
    SlotSystem();
    // A service of every scene: its listener outlives each match.
    MatchManager::OnMatchStarted.Add(
        this, [this](bool isNewMatch) { OnMatchStarted(isNewMatch); }, engine::ListenerLifetime::Persistent);
}

void SaveGameManager::OnDestroy() {
    MatchManager::OnMatchStarted.RemoveAll(this);
    UnsubscribeMatch();
    if (_conflictSource != nullptr) {
        // The remembered pointer is compared, not dereferenced, until the cloud service confirms
        // it still hands out that same slot system. Otherwise the object may already be gone, and
        // there is no listener left to remove.
        if (kestrel::CloudService* cloud = kestrel::CloudService::Registered();
            cloud != nullptr && cloud->GetSaveSlots() == _conflictSource) {
            _conflictSource->OnConflict().RemoveAll(this);
        }
        _conflictSource = nullptr;
    }
    Service<SaveGameManager>::OnDestroy();
}

kestrel::ISaveSlotSystem* SaveGameManager::SlotSystem() const {
    kestrel::CloudService* cloud = kestrel::CloudService::Registered();
    return cloud != nullptr ? cloud->GetSaveSlots() : nullptr;
}

// Each lookup also makes sure OnConflict is attached to the slot system in use. _conflictSource
// remembers the last one subscribed to, so repeated calls add no second listener and a replaced
// system gets its own.
kestrel::ISaveSlotSystem* SaveGameManager::SlotSystem() {
    // The cast picks the const overload, which does the plain lookup; without it this method would
    // call itself endlessly.
    kestrel::ISaveSlotSystem* slots = static_cast<const SaveGameManager*>(this)->SlotSystem();
    if (slots != nullptr && slots != _conflictSource) {
        slots->OnConflict().Add(this, [this](const std::string& id) { OnConflict(id); });
        _conflictSource = slots;
    }
    return slots;
}

// Gives setters something to write to even when nothing is loaded. In that case each call wipes
// _scratch and returns it again, so a nested Record() call also clears what the outer caller wrote
// there. WriteRecord never serialises _scratch.
SaveData& SaveGameManager::Record() {
    if (_saveData != nullptr) {
        return *_saveData;
    }
    VirelLog::Error("No save record is loaded; the change is not kept");
    _scratch = SaveData{};
    return _scratch;
}

// ---- Authentication and loading --------------------------------------------------------------------

void SaveGameManager::AuthenticateCloud(bool skipAuthentication) {
    _saveData.reset();
    // Each attempt gets its own number, and the later steps compare it with the member. If a
    // second call raises the counter from 4 to 5, replies still carrying 4 are dropped and cannot
    // load over the newer attempt.
    const int generation = ++_authGeneration;
    kestrel::CloudService* cloud = kestrel::CloudService::Registered();
    if (cloud == nullptr) {
        VirelLog::Error("SaveGameManager: there is no cloud service; a fresh save record is used");
        // With no slot system there are no bytes to read, so LoadCurrentState creates a fresh
        // record and still runs the waiting callbacks.
        LoadCurrentState();
        return;
    }
    if (skipAuthentication) {
        OnAuthenticated(generation);
        return;
    }
    engine::Ref<SaveGameManager> self(this);
    // The result code is ignored: a failed login goes on to the slots as well, so that a locally
    // stored record can still be loaded.
    cloud->Authenticate([self, generation](kestrel::ResultCode, const kestrel::AuthenticationResponseData&) {
        if (self) {
            self->OnAuthenticated(generation);
        }
    });
}

void SaveGameManager::OnAuthenticated(int generation) {
    if (generation != _authGeneration) {
        return;
    }
    kestrel::ISaveSlotSystem* slots = SlotSystem();
    if (slots == nullptr) {
        LoadCurrentState();
        return;
    }
    const std::vector<std::shared_ptr<kestrel::ISaveSlot>> all = slots->SaveSlots();
    // The first slot is the one used for every read and write here. With an empty list the slot is
    // null, loading yields a fresh record and WriteRecord keeps it in memory.
    _saveSlot = all.empty() ? nullptr : all.front();
    engine::Ref<SaveGameManager> self(this);
    slots->SyncSlots([self, generation](kestrel::ResultCode result, const std::vector<std::string>&) {
        if (self) {
            self->OnSlotsSynced(generation, result);
        }
    });
}

void SaveGameManager::OnSlotsSynced(int generation, kestrel::ResultCode result) {
    if (generation != _authGeneration) {
        return;
    }
    // A failed sync does not end the load. The slots are filled from local storage instead, and
    // LoadCurrentState runs on both paths.
    if (!kestrel::ResultCodeUtils::IsSuccess(result)) {
        VirelLog::Error(std::string(" _saveSlotsSystem.SyncSlots failed with code ") + kestrel::ToString(result) +
                        " we will try to load local save");
        if (kestrel::ISaveSlotSystem* slots = SlotSystem()) {
            slots->LoadSlotsFromLocalStorage();
        }
    }
    LoadCurrentState();
}

// Turns the slot's bytes into the current record. There are four outcomes: no bytes give a fresh
// record, a current version is used as read, another version goes through MigrateSaveData, and
// unreadable text is backed up and replaced. Each one ends in FinishLoad, so callers waiting in
// ReturnWhenReady are released whatever was found.
void SaveGameManager::LoadCurrentState() {
    // Must come before any migration, which may set the lock again for the record about to be
    // read.
    ReleaseLockForAnotherAccount();
    kestrel::ISaveSlotSystem* slots = SlotSystem();
    std::optional<kestrel::Bytes> bytes;
    if (slots != nullptr && _saveSlot != nullptr) {
        bytes = slots->GetData(_saveSlot.get(), SLOT_TO_USE);
    }
    if (!bytes) {
        CreateNewSaveData(false);
        FinishLoad();
        return;
    }
    const std::string text(bytes->begin(), bytes->end());
    auto record = std::make_unique<SaveData>();
    // A text without them is of no known version.
    record->Version = 0;
    record->Subversion = 0;
    bool readable = !text.empty() && record->ReadJsonOver(text);
    if (readable) {
        const int version = record->Version;
        // Installed before migration because MigrateSaveData takes the version numbers from
        // _saveData, not from a parameter.
        _saveData = std::move(record);
        if (version != SAVE_VERSION || _saveData->Subversion != SAVE_SUBVERSION) {
            if (version <= 16) {
                // Older records are not carried over; their bytes stay beside the file all the same.
                KeepUnreadableBytes(*bytes, (".v" + std::to_string(version)).c_str());
            }
            readable = MigrateSaveData(text);
        }
    }
    if (!readable) {
        VirelLog::Error("Save game was corrupt");
        KeepUnreadableBytes(*bytes, CORRUPT_BACKUP_SUFFIX);
        // Cleared first because CreateNewSaveData carries FirstVersionPlayed over from any
        // existing record, and here that would be a half-read or an earlier one.
        _saveData.reset();
        CreateNewSaveData(false);
    }
    FinishLoad();
}

// Releases everything queued by ReturnWhenReady, then lets match snapshots through again and
// announces the update. The callbacks run before the announcement.
void SaveGameManager::FinishLoad() {
    std::vector<std::function<void()>> callbacks;
    // Swapping the list out means a callback that queues another action adds to the emptied
    // member, not to the vector being looped over, and that no callback runs twice.
    callbacks.swap(_readyCallbacks);
    for (const std::function<void()>& callback : callbacks) {
        if (callback) {
            callback();
        }
    }
    _saveGameDisabled = false;
    OnSaveGameUpdateReceived();
}

// Writes a copy of the raw bytes next to the slot's local file, so a record that is about to be
// replaced can still be recovered by hand. Failure is logged and does not stop the load.
void SaveGameManager::KeepUnreadableBytes(const kestrel::Bytes& bytes, const char* suffix) {
    const kestrel::ISaveSlotId* id = _saveSlot != nullptr ? _saveSlot->FirstId() : nullptr;
    const std::string file = id != nullptr ? id->Path() : std::string();
    if (file.empty()) {
        VirelLog::Error("The unreadable save record has no local file; its bytes cannot be kept");
        return;
    }
    // Never over an earlier copy.
    std::string backup = file + suffix;
    // Numbering starts at 2 because the plain name is the first copy: with ".v12" the names tried
    // are file.v12, file.v12.2, file.v12.3 and so on.
    for (int n = 2; kestrel::CloudFileUtils::FileExist(backup) && n < 1000; ++n) {
        backup = file + suffix + "." + std::to_string(n);
    }
    if (!kestrel::CloudFileUtils::FileWriteBytes(backup, bytes)) {
        VirelLog::Error("The unreadable save record could not be kept as " + backup);
        return;
    }
    VirelLog::Error("The save record's " + std::to_string(bytes.size()) + " bytes are kept as " + backup);
}

// Rebuilds the record on top of current defaults and brings its version numbers up to date. From
// version 17 on, the old text is read over the fresh record; older versions keep just the defaults
// and FirstVersionPlayed. Returns false only when that second read fails, which sends
// LoadCurrentState down its corrupt path.
bool SaveGameManager::MigrateSaveData(const std::string& text) {
    // Both numbers are copied out now because CreateNewSaveData replaces the record they are read
    // from.
    const int version = _saveData->Version;
    const int subversion = _saveData->Subversion;
    CreateNewSaveData(false);
    if (version >= 17 && !_saveData->ReadJsonOver(text)) {
        return false;
    }
    // This step has to precede the subversion step below, whose test is on SAVE_VERSION. That way
    // a version 17 record with subversion 0 also gets its level numbers shifted.
    if (_saveData->Version == 17) {
        _saveData->Version = SAVE_VERSION;
    }
    if (subversion == 0 && _saveData->Version == SAVE_VERSION) {
        // The last chapter gained a level before its old first one.
        if (_saveData->RunShufflerData.ChapterIndex == kLastChapter) {
            ++_saveData->RunShufflerData.LevelIndex;
        }
        for (SaveData::LevelDialogData& dialog : _saveData->LevelDialogs) {
            if (dialog.Chapter == kLastChapter) {
                ++dialog.Level;
            }
        }
        _saveData->Subversion = SAVE_SUBVERSION;
    }
    if (_saveData->Version == 19) {
        _saveData->Version = SAVE_VERSION;
        _saveData->Subversion = SAVE_SUBVERSION;
    }
    // For a record from version 20 on, the lock is set before SaveCurrentState, which then returns
    // at once and leaves the newer stored data untouched.
    if (_saveData->Version >= 20) {
        LockSaving();
    }
    SaveCurrentState();
    return true;
}

// Stops both local writes and cloud requests, so this build cannot overwrite a record it does not
// fully understand. The account's folder is remembered so that ReleaseLockForAnotherAccount can
// tell when the player has switched.
void SaveGameManager::LockSaving() {
    engine::Debug::LogError("Trying to load a savegame from future!!");
    kestrel::CloudService* cloud = kestrel::CloudService::Registered();
    if (cloud != nullptr) {
        cloud->BlockCloudRequests(true);
    }
    _saveFromFutureDetected = true;
    _lockedAccountFolder = cloud != nullptr ? cloud->GetPersistentDataPath() : std::string();
}

void SaveGameManager::ReleaseLockForAnotherAccount() {
    if (!_saveFromFutureDetected) {
        return;
    }
    kestrel::CloudService* cloud = kestrel::CloudService::Registered();
    // By folder, not id: right after a switch the new id is known while the files are still the old account's.
    const std::string folder = cloud != nullptr ? cloud->GetPersistentDataPath() : std::string();
    if (folder == _lockedAccountFolder) {
        return;
    }
    // The newer record belongs to the account that was left; this one may be saved again.
    _saveFromFutureDetected = false;
    _lockedAccountFolder.clear();
    if (cloud != nullptr) {
        cloud->BlockCloudRequests(false);
    }
}

// Runs the action at once if the manager is ready, otherwise in FinishLoad, in the order queued.
// An empty function is ignored.
void SaveGameManager::ReturnWhenReady(std::function<void()> action) {
    if (!action) {
        return;
    }
    if (IsReady()) {
        action();
        return;
    }
    _readyCallbacks.push_back(std::move(action));
}

// ---- Fresh record and reset ------------------------------------------------------------------------

void SaveGameManager::CreateNewSaveData(bool preserveSettings) {
    std::optional<SaveData::SettingsData> keptSettings;
    std::string firstVersion;
    if (_saveData != nullptr) {
        if (preserveSettings) {
            keptSettings = _saveData->Settings;
        }
        if (!IsBlank(_saveData->FirstVersionPlayed)) {
            firstVersion = _saveData->FirstVersionPlayed;
        }
    }
    if (firstVersion.empty()) {
        firstVersion = engine::Application::version();
    }
    auto fresh = std::make_unique<SaveData>();
    fresh->FirstVersionPlayed = firstVersion;
    fresh->CurrentBossFightDialog = SaveData::NoBossFightDialog();
    if (keptSettings) {
        fresh->Settings = *keptSettings;
        // The kept settings start the new record with no counted modifications.
        fresh->Settings.ModifiedCount = 0;
    }
    _saveData = std::move(fresh);
}

void SaveGameManager::ResetSaveGame() {
    CreateNewSaveData(true);
    SaveCurrentState();
    OnSaveGameUpdateReceived();
}

// ---- Writing ---------------------------------------------------------------------------------------

void SaveGameManager::SaveCurrentState(bool) {
    if (_saveFromFutureDetected) {
        return;
    }
    _writeRequested = true;
    ++_writeRequestCount;
    // Both conditions are needed: if the coroutine was stopped before it wrote, _savePending alone
    // would stay true and block every later save.
    if (_savePending && _saveRoutine.IsRunning()) {
        return;
    }
    _savePending = true;
    _saveRoutine = StartCoroutine(SaveRoutine());
}

engine::Routine SaveGameManager::SaveRoutine() {
    co_await engine::WaitForEndOfFrame{};
    WriteRecord();
}

void SaveGameManager::WriteRecord() {
    // Cleared before any early return, so a write that could not happen does not stop the next
    // request from starting a new routine.
    _savePending = false;
    // Tested again because a load may have set the lock between the request and the end of the
    // frame.
    if (_saveFromFutureDetected) {
        return;
    }
    if (_saveData == nullptr) {
        // Asked for before a new load began: the record to come is the truth, not an empty one.
        engine::Debug::LogWarning("A save write fell due while no save record was loaded; nothing was written");
        return;
    }
    kestrel::ISaveSlotSystem* slots = SlotSystem();
    if (slots == nullptr || _saveSlot == nullptr) {
        // Without any cloud service (tools, tests of the match) the record lives in memory by design.
        if (!_warnedNoSlot && kestrel::CloudService::Registered() != nullptr) {
            engine::Debug::LogWarning("SaveGameManager has no save slot; the save record stays in memory");
            _warnedNoSlot = true;
        }
        return;
    }
    const std::string text = _saveData->ToJson();
    slots->Save(_saveSlot.get(), kestrel::Bytes(text.begin(), text.end()), SLOT_TO_USE, nullptr);
    // Reached only once the bytes are handed to the slot system; the early returns above leave
    // _writeRequested true.
    _writeRequested = false;
    ++_writeCount;
    // Reset after the text is taken, so ToJson still sees the count as it stood when the write was
    // made.
    _saveData->Settings.ResetModifiedCount();
    OnSaveSuccess();
}

// ---- Conflicts -------------------------------------------------------------------------------------

void SaveGameManager::OnConflict(const std::string&) {
    if (kestrel::CloudService* cloud = kestrel::CloudService::Registered()) {
        cloud->BlockCloudRequests(true);
    }
    OnConflictDetected();
}

bool SaveGameManager::IsConflictDetected() const {
    kestrel::ISaveSlotSystem* slots = SlotSystem();
    return slots != nullptr && _saveSlot != nullptr && slots->SlotHasConflicts(_saveSlot.get());
}

// The remote copy counts as corrupted when a conflict exists but its data cannot be fetched.
// Without a conflict the answer is false. IsConflictDetected has already established that the slot
// system and the slot exist, which is why neither is tested again.
bool SaveGameManager::IsRemoteSaveDataCorrupted() const {
    if (!IsConflictDetected()) {
        return false;
    }
    kestrel::CloudMetadataPtr cloudMetadata;
    kestrel::Bytes cloudData;
    return !SlotSystem()->GetConflict(_saveSlot.get(), SLOT_TO_USE, cloudMetadata, cloudData);
}

void SaveGameManager::TakeLocal() {
    kestrel::CloudService* cloud = kestrel::CloudService::Registered();
    kestrel::ISaveSlotSystem* slots = SlotSystem();
    if (cloud == nullptr || slots == nullptr) {
        return;
    }
    cloud->BlockCloudRequests(false);
    slots->ResolveWithLocal(_saveSlot.get(), SLOT_TO_USE, [](kestrel::ResultCode, const std::vector<std::string>&) {});
}

void SaveGameManager::TakeRemote() {
    kestrel::CloudService* cloud = kestrel::CloudService::Registered();
    kestrel::ISaveSlotSystem* slots = SlotSystem();
    if (cloud == nullptr || slots == nullptr) {
        return;
    }
    // Lifts the block set in OnConflict before the slot system is asked to resolve.
    cloud->BlockCloudRequests(false);
    engine::Ref<SaveGameManager> self(this);
    slots->ResolveWithCloud(_saveSlot.get(), SLOT_TO_USE, [self](kestrel::ResultCode, const std::vector<std::string>&) {
        if (self) {
            // Reloads whatever the result code says, since the slot's data is the reference either
            // way. The record object is replaced, so pointers obtained earlier no longer hold.
            self->LoadCurrentState();
        }
    });
}

// ---- Derived questions -----------------------------------------------------------------------------

bool SaveGameManager::IsTutorialCompleted() const {
    return _saveData != nullptr && _saveData->RunShufflerData.ChapterIndex > 0;
}

bool SaveGameManager::ActiveRunExists() const { return _saveData != nullptr && _saveData->RunExists; }

// Two independent signs are accepted, the stored flag or the Beaten dialog at chapter 7, level 4,
// so a record lacking the flag still counts if the dialog shows the win.
bool SaveGameManager::GetPlayerFinishedGame() const {
    return _saveData != nullptr && (_saveData->FinishedGame || BeatenMomDialogCheck());
}

bool SaveGameManager::BeatenMomDialogCheck() const {
    SaveData::LevelDialogData dialog;
    return GetLevelDialogData(kLastChapter, kMomLevel, dialog) && dialog.State == SaveData::LevelDialogState::Beaten;
}

bool SaveGameManager::IsNightmareRun() const { return _saveData != nullptr && _saveData->NightmareRun; }

bool SaveGameManager::InMatchSaveExists() const { return _saveData != nullptr && _saveData->InMatchSaveExists; }

bool SaveGameManager::GetLevelDialogData(int chapter, int level, SaveData::LevelDialogData& out) const {
    // Reset first, so on a false return the caller holds a default entry and not its earlier
    // contents.
    out = SaveData::LevelDialogData{};
    if (_saveData == nullptr) {
        return false;
    }
    for (const SaveData::LevelDialogData& dialog : _saveData->LevelDialogs) {
        if (dialog.Chapter == chapter && dialog.Level == level) {
            out = dialog;
            return true;
        }
    }
    return false;
}

// Updates the entry for this chapter and level or appends one, which keeps the pair unique for
// GetLevelDialogData, where the first match wins. It does not save.
void SaveGameManager::SetLevelDialogData(int chapter, int level, int index, SaveData::LevelDialogState state) {
    std::vector<SaveData::LevelDialogData>& dialogs = Record().LevelDialogs;
    for (SaveData::LevelDialogData& dialog : dialogs) {
        if (dialog.Chapter == chapter && dialog.Level == level) {
            dialog.Index = index;
            dialog.State = state;
            return;
        }
    }
    dialogs.push_back({chapter, level, index, state});
}

// ---- Keywords --------------------------------------------------------------------------------------

bool SaveGameManager::TrySetKeyword(const std::string& keyword, bool saveToDiskNow) {
    if (_saveData == nullptr || CheckKeyword(keyword)) {
        return false;
    }
    _saveData->Keywords.push_back(keyword);
    if (saveToDiskNow) {
        SaveCurrentState();
    }
    return true;
}

bool SaveGameManager::CheckKeyword(const std::string& keyword) const {
    if (_saveData == nullptr) {
        return false;
    }
    const auto& keywords = _saveData->Keywords;
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// Erasing one match is enough because TrySetKeyword adds no duplicates. The removal is not saved
// here.
bool SaveGameManager::RemoveKeyword(const std::string& keyword) {
    if (_saveData == nullptr) {
        return false;
    }
    auto& keywords = _saveData->Keywords;
    const auto it = std::find(keywords.begin(), keywords.end(), keyword);
    if (it == keywords.end()) {
        return false;
    }
    keywords.erase(it);
    return true;
}

// ---- Accessors -------------------------------------------------------------------------------------

int SaveGameManager::FurthestChapterReached() const { return _saveData ? _saveData->FurthestChapterReached : 0; }
void SaveGameManager::SetFurthestChapterReached(int chapter) { Record().FurthestChapterReached = chapter; }
int SaveGameManager::PreviouslyUnlockedChapter() const { return _saveData ? _saveData->PreviouslyUnlockedChapter : 1; }
void SaveGameManager::SetPreviouslyUnlockedChapter(int chapter) { Record().PreviouslyUnlockedChapter = chapter; }
bool SaveGameManager::SeenShortcutDialogue() const { return _saveData && _saveData->SeenShortcutDialogue; }
void SaveGameManager::SetSeenShortcutDialogue(bool value) { Record().SeenShortcutDialogue = value; }
const std::string& SaveGameManager::QuipSaveJson() const { return _saveData ? _saveData->QuipSaveJson : kEmpty; }

// Unlike SetGoalsSaveJson, this one saves, and it ignores the call silently when no record is
// loaded.
void SaveGameManager::SetQuipSaveJson(std::string json) {
    if (_saveData == nullptr) {
        return;
    }
    _saveData->QuipSaveJson = std::move(json);
    SaveCurrentState();
}

const std::string& SaveGameManager::GoalsSaveJson() const { return _saveData ? _saveData->GoalsSaveJson : kEmpty; }
void SaveGameManager::SetGoalsSaveJson(std::string json) { Record().GoalsSaveJson = std::move(json); }
int SaveGameManager::GetTotalRunCount() const { return _saveData ? _saveData->RunCount : 0; }
bool SaveGameManager::GetCheatUsed() const { return _saveData && _saveData->CheatUsed; }
void SaveGameManager::SetCheatWasUsed() { Record().CheatUsed = true; }

SaveData::LevelDialogData SaveGameManager::CurrentBossFightDialog() const {
    return _saveData ? _saveData->CurrentBossFightDialog : SaveData::NoBossFightDialog();
}

void SaveGameManager::SetCurrentBossFightDialog(const SaveData::LevelDialogData& dialog) {
    Record().CurrentBossFightDialog = dialog;
}

// Without a record the result is -1, which cannot be mistaken for the first index.
int SaveGameManager::OpponentTeamIndex() const {
    return _saveData != nullptr ? _saveData->RunShufflerData.OpponentTeamIndex : -1;
}

void SaveGameManager::SetOpponentTeamIndex(int index) {
    if (_saveData == nullptr) {
        return;
    }
    _saveData->RunShufflerData.OpponentTeamIndex = index;
    SaveCurrentState();
}

int SaveGameManager::GetCharacterXP(CharacterTypes character) const {
    if (_saveData == nullptr) {
        return 0;
    }
    for (const SaveData::CharacterXP& entry : _saveData->TeamXP) {
        if (entry.Character == character) {
            return entry.XP;
        }
    }
    return 0;
}

const CharacterDefinitionList* SaveGameManager::CharacterDefinitions() const {
    if (!Service<RunManager>::IsValid()) {
        return nullptr;
    }
    return Service<RunManager>::Instance()->CharacterDefinitions();
}

const CharacterDefAsset* SaveGameManager::GetCharacterDefinition(CharacterTypes character) const {
    const CharacterDefinitionList* definitions = CharacterDefinitions();
    return definitions != nullptr ? definitions->GetCharacter(character) : nullptr;
}

// The level is not stored but computed from XP on each call, so changing a character's XP is all
// it takes to change the level. Without a definition the level is 1.
int SaveGameManager::GetCharacterLevel(CharacterTypes character) const {
    const CharacterDefAsset* definition = GetCharacterDefinition(character);
    return definition != nullptr ? definition->GetLevelFromXP(GetCharacterXP(character)) : 1;
}

AbilityTypes SaveGameManager::VirelAbility() const {
    return _saveData != nullptr ? _saveData->VirelAbility : AbilityTypes::None;
}

// Equipping an ability also removes its pending notification, as the player has evidently seen it.
// SetVirelMemoria does the same for memoria.
void SaveGameManager::SetVirelAbility(AbilityTypes ability) {
    SaveData& record = Record();
    record.VirelAbility = ability;
    std::erase(record.AbilityNotifications, ability);
}

MemoriaTypes SaveGameManager::VirelMemoria() const {
    return _saveData != nullptr ? _saveData->VirelMemoria : MemoriaTypes::None;
}

void SaveGameManager::SetVirelMemoria(MemoriaTypes memoria) {
    SaveData& record = Record();
    record.VirelMemoria = memoria;
    std::erase(record.MemoriaNotifications, memoria);
}

// Although the method is const, the pointer gives write access to the live record. Changes through
// it need a separate SaveCurrentState, and it becomes invalid when a run is started or the record
// is reloaded.
NightmareData* SaveGameManager::GetNightmareData() const {
    if (_saveData == nullptr || !_saveData->NightmareRunData) {
        return nullptr;
    }
    return &*_saveData->NightmareRunData;
}

// ---- Runs and progression --------------------------------------------------------------------------

namespace {

// Null while no RunManager exists. The definitions belong to that service, so the pointer should
// not be kept beyond it.
const MasteryDefinitions* Mastery() {
    return kestrel::Service<RunManager>::IsValid() ? &kestrel::Service<RunManager>::Instance()->MasteryDefinitions()
                                                   : nullptr;
}

template <typename T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// Clears what belongs to a single run and keeps what spans runs: XP, unlocks, masteries and the
// ever-acquired lists. RunExists is false afterwards; SaveLevelData sets it once level data is
// stored.
void SaveGameManager::StartNewRun() {
    SaveData& record = Record();
    // A fixed match seed makes the whole run repeatable, shuffle bags included.
    const int seed = MatchSeed::Fixed().value_or(DeterministicRNG::GetPseudoRandomSeed());
    engine::Random::InitState(seed);
    record.RNGState = DeterministicRNG::CreateRandomState(seed);
    record.InMatchSaveExists = false;
    record.RunExists = false;
    record.Roster.clear();
    record.Lineup.clear();
    record.QuipSaveJson.clear();
    record.AcquiredVirelAbilities.clear();
    record.AcquiredVirelMemoria.clear();
    record.AbilityNotifications.clear();
    record.MemoriaNotifications.clear();
    record.LevelScriptRoutineIndex = 0;
    record.VirelAbility = AbilityTypes::None;
    record.VirelMemoria = MemoriaTypes::None;
    record.RunCount += 1;
    record.InMatchEndFlow = false;
    record.RunShufflerData.ShortcutTaken = false;
    record.RunShufflerData.EmpowerVirel = false;
    record.NightmareRun = false;
    record.NightmareRunData.reset();
    // Has to follow the clearing of AcquiredVirelAbilities above, or the mastered abilities it
    // adds would be lost again.
    FillInMasteredAbilities();
    SaveCurrentState();
}

// Belongs after StartNewRun, which would reset the nightmare fields set here. It requests no save
// of its own, but in the same frame the write queued by StartNewRun includes these changes,
// because the record is serialised at the end of the frame.
void SaveGameManager::SetupNightmareRun(const NightmareSettings& settings) {
    SaveData& record = Record();
    record.NightmareRun = true;
    record.NightmareRunData = NightmareData{};
    for (CharacterTypes character : settings.StartingCharacters) {
        const CharacterDefAsset* definition = GetCharacterDefinition(character);
        // A character without a definition is entered with 0 HP.
        const int hp = definition != nullptr ? definition->GetHP(GetCharacterLevel(character)) : 0;
        record.NightmareRunData->AddEntry(character, hp);
    }
    for (AbilityTypes ability : settings.StartingAbilities) {
        // An ability already added by FillInMasteredAbilities is passed over, so it is neither
        // equipped nor entered in AbilitiesEverAcquired by this loop.
        if (!Contains(record.AcquiredVirelAbilities, ability)) {
            AcquireVirelAbility(ability);
        }
    }
    for (MemoriaTypes memoria : settings.StartinngMemoria) {
        if (!Contains(record.AcquiredVirelMemoria, memoria)) {
            AcquireVirelMemoria(memoria);
        }
    }
}

void SaveGameManager::SetPlayerHasFinishedGame() {
    Record().FinishedGame = true;
    SaveCurrentState();
}

void SaveGameManager::SetTutorialComplete() {
    SaveData& record = Record();
    record.RunShufflerData.ChapterIndex = 1;
    record.RunShufflerData.LevelIndex = 0;
    record.RunExists = false;
    SaveCurrentState();
    AnalyticsService::SendEndOfTutorial();
}

// Returns the amount really added, which may be less than asked. With a maximum of 100 and 90 XP
// stored, adding 25 gives room 10, stores 100 and returns 10. Negative amounts count as 0. It does
// not save.
int SaveGameManager::AddCharacterXP(CharacterTypes character, int xp) {
    SaveData& record = Record();
    const CharacterDefAsset* definition = GetCharacterDefinition(character);
    const int maxXP = definition != nullptr ? definition->MaxXP() : std::numeric_limits<int>::max();
    for (SaveData::CharacterXP& entry : record.TeamXP) {
        if (entry.Character == character) {
            // SetCharacterXP does not clamp, so the stored value may exceed the maximum. At 120 of
            // 100 the room is 0, and the value is left alone rather than lowered.
            const int room = std::max(0, maxXP - entry.XP);
            const int added = std::min(std::max(xp, 0), room);
            entry.XP += added;
            return added;
        }
    }
    const int added = std::min(std::max(xp, 0), std::max(maxXP, 0));
    record.TeamXP.push_back(SaveData::CharacterXP{character, added});
    return added;
}

void SaveGameManager::SetCharacterXP(CharacterTypes character, int xp) {
    SaveData& record = Record();
    for (SaveData::CharacterXP& entry : record.TeamXP) {
        if (entry.Character == character) {
            entry.XP = xp;
            return;
        }
    }
    record.TeamXP.push_back(SaveData::CharacterXP{character, xp});
}

void SaveGameManager::SetCharacterXPToHalf(CharacterTypes character) {
    const CharacterDefAsset* definition = GetCharacterDefinition(character);
    if (definition == nullptr) {
        VirelLog::Error("SetCharacterXPToHalf: no definition for " + ToString(character));
        return;
    }
    // Integer division rounds down: a maximum of 101 gives 50.
    SetCharacterXP(character, definition->MaxXP() / 2);
}

void SaveGameManager::SetCharacterXPToZero(CharacterTypes character) { SetCharacterXP(character, 0); }

void SaveGameManager::DEBUG_ResetAllCharacterXP() { Record().TeamXP.clear(); }

void SaveGameManager::DEBUG_IncreaseAllCharacterXP() {
    for (CharacterTypes character :
         {CharacterTypes::Lu, CharacterTypes::Jayce, CharacterTypes::MissKowalski, CharacterTypes::Charlie}) {
        const CharacterDefAsset* definition = GetCharacterDefinition(character);
        if (definition == nullptr) {
            continue;
        }
        const int level = GetCharacterLevel(character);
        if (level + 1 <= definition->MaxLevel()) {
            // Leaves the character one point short of the next level. At 130 XP with 200 required
            // it adds 69, giving 199; a second call adds 0. Characters at their maximum level are
            // skipped.
            AddCharacterXP(character, definition->GetRequiredXPForLevel(level + 1) - GetCharacterXP(character) - 1);
        }
    }
}

// Unlocks are kept apart from acquisitions: StartNewRun clears the acquired list but not this one.
// Duplicates are ignored and nothing is saved.
void SaveGameManager::UnlockVirelAbility(AbilityTypes ability) {
    std::vector<AbilityTypes>& unlocked = Record().UnlockedVirelAbilities;
    if (!Contains(unlocked, ability)) {
        unlocked.push_back(ability);
    }
}

void SaveGameManager::UnlockVirelMemoria(MemoriaTypes memoria) {
    std::vector<MemoriaTypes>& unlocked = Record().UnlockedVirelMemoria;
    if (!Contains(unlocked, memoria)) {
        unlocked.push_back(memoria);
    }
}

// The first ability acquired with nothing equipped is equipped directly; later ones go to the
// notifications. Acquiring A and then B equips A and announces B, and a second call for B changes
// nothing.
void SaveGameManager::AcquireVirelAbility(AbilityTypes ability) {
    if (ability == AbilityTypes::None) {
        engine::Debug::LogError("AcquireVirelAbility was called with AbilityTypes.None");
        return;
    }
    SaveData& record = Record();
    if (!Contains(record.AcquiredVirelAbilities, ability)) {
        record.AcquiredVirelAbilities.push_back(ability);
        if (record.VirelAbility == AbilityTypes::None) {
            record.VirelAbility = ability;
        } else {
            record.AbilityNotifications.push_back(ability);
        }
    }
    // Checked on its own, because this list outlives the run: an ability can be new to the current
    // run and still have been acquired in an earlier one.
    if (!Contains(record.AbilitiesEverAcquired, ability)) {
        record.AbilitiesEverAcquired.push_back(ability);
    }
}

void SaveGameManager::AcquireVirelMemoria(MemoriaTypes memoria) {
    SaveData& record = Record();
    if (!Contains(record.AcquiredVirelMemoria, memoria)) {
        record.AcquiredVirelMemoria.push_back(memoria);
        if (record.VirelMemoria == MemoriaTypes::None) {
            record.VirelMemoria = memoria;
        } else {
            record.MemoriaNotifications.push_back(memoria);
        }
    }
    if (!Contains(record.MemoriaEverAcquired, memoria)) {
        record.MemoriaEverAcquired.push_back(memoria);
    }
}

// Both outputs stay 0 unless the ability has a defined target and an entry in the record, so a
// target with no progress yet is reported as 0 of 0.
void SaveGameManager::GetMasteryData(AbilityTypes ability, unsigned& current, unsigned& target) const {
    current = 0;
    target = 0;
    const MasteryDefinitions* mastery = Mastery();
    unsigned definedTarget = 0;
    if (_saveData == nullptr || mastery == nullptr || !mastery->TryGetMasteryTarget(ability, definedTarget)) {
        return;
    }
    for (const SaveData::AbilityMastery& entry : _saveData->AbilityMasteries) {
        if (entry.Ability == ability) {
            current = entry.Exp;
            target = definedTarget;
            return;
        }
    }
}

// Credits one point to the ability equipped now, and does nothing when none is equipped. Exp stops
// at the target: with a target of 3, the third call reaches it and sends the analytics event, and
// a fourth changes nothing. It does not save.
void SaveGameManager::IncreaseAbilityMastery() {
    SaveData& record = Record();
    const AbilityTypes ability = record.VirelAbility;
    if (ability == AbilityTypes::None) {
        return;
    }
    const MasteryDefinitions* mastery = Mastery();
    unsigned target = 0;
    if (mastery == nullptr || !mastery->TryGetMasteryTarget(ability, target)) {
        VirelLog::Error(ToString(ability) + " ability does not have a mastery value in ability definitions config");
        return;
    }
    for (SaveData::AbilityMastery& entry : record.AbilityMasteries) {
        if (entry.Ability == ability) {
            if (entry.Exp < target) {
                entry.Exp += 1;
                if (entry.Exp == target) {
                    AnalyticsService::SendAbilityMastered(ability);
                }
            }
            return;
        }
    }
    record.AbilityMasteries.push_back(SaveData::AbilityMastery{ability, 1});
}

// Grants each ability whose Exp has reached its target. They are added to the list directly
// instead of through AcquireVirelAbility, so they are neither equipped nor announced. An entry
// without a defined target is logged and skipped.
void SaveGameManager::FillInMasteredAbilities() {
    SaveData& record = Record();
    const MasteryDefinitions* mastery = Mastery();
    for (const SaveData::AbilityMastery& entry : record.AbilityMasteries) {
        unsigned target = 0;
        if (mastery == nullptr || !mastery->TryGetMasteryTarget(entry.Ability, target)) {
            VirelLog::Error("Mastery values in AbilityDefinitions table does not contain " + ToString(entry.Ability));
            continue;
        }
        if (entry.Exp >= target && !Contains(record.AcquiredVirelAbilities, entry.Ability)) {
            record.AcquiredVirelAbilities.push_back(entry.Ability);
        }
    }
}

void SaveGameManager::AddCharacterToRoster(CharacterTypes character) {
    SaveData& record = Record();
    // Virel is never listed in the roster, and a repeated call returns before saving.
    if (character == CharacterTypes::Virel || Contains(record.Roster, character)) {
        return;
    }
    record.Roster.push_back(character);
    // Only a negative HP leads to a new entry, so a character who already has one keeps the stored
    // HP, even if it is 0, and does not come back healed.
    if (record.NightmareRun && record.NightmareRunData && record.NightmareRunData->GetCurrentHP(character) < 0) {
        const CharacterDefAsset* definition = GetCharacterDefinition(character);
        const int hp = definition != nullptr ? definition->GetHP(GetCharacterLevel(character)) : 0;
        record.NightmareRunData->AddEntry(character, hp);
    }
    SaveCurrentState();
}

// True only the first time a character is recruited this way, so the recruitment XP below is
// granted once.
bool SaveGameManager::TryAddCharacterFromChallenges(CharacterTypes character) {
    SaveData& record = Record();
    if (character == CharacterTypes::Virel || Contains(record.RecruitsFromChallenges, character)) {
        return false;
    }
    engine::Debug::Log("AddCharacterFromChallenges " + ToString(character));
    record.RecruitsFromChallenges.push_back(character);
    const CharacterDefAsset* definition = GetCharacterDefinition(character);
    const unsigned atRecruitment = definition != nullptr ? definition->XPAtRecruitmentTime : 0;
    // The unsigned value is limited to the int range before the cast, since a larger one could
    // turn negative. AddCharacterXP then applies the character's own maximum.
    AddCharacterXP(character, static_cast<int>(std::min<unsigned>(atRecruitment, std::numeric_limits<int>::max())));
    SaveCurrentState();
    return true;
}

// ---- In-match saves --------------------------------------------------------------------------------

const std::string& SaveGameManager::TransSceneSnapShot() const {
    return _saveData != nullptr ? _saveData->TransSceneSnapShot : kEmpty;
}

void SaveGameManager::SetTransSceneSnapShot(std::string json) {
    // Kept in memory without requesting a save, and ignored when no record is loaded.
    if (_saveData != nullptr) {
        _saveData->TransSceneSnapShot = std::move(json);
    }
}

// Detaches from the match and board services, each checked first because it may no longer exist.
// The static OnMatchStarted listener stays in place until OnDestroy.
void SaveGameManager::UnsubscribeMatch() {
    if (Service<MatchManager>::IsValid()) {
        Service<MatchManager>::Instance()->OnTeamTurnStarted.RemoveAll(this);
    }
    if (Service<BoardManager>::IsValid()) {
        Service<BoardManager>::Instance()->OnMovementOnBoardInProgress.RemoveAll(this);
        Service<BoardManager>::Instance()->OnUndo.RemoveAll(this);
    }
}

void SaveGameManager::OnMatchStarted(bool isNewMatch) {
    // Old listeners go first, so a second match on the same services does not take every snapshot
    // twice.
    UnsubscribeMatch();
    if (Service<MatchManager>::IsValid()) {
        Service<MatchManager>::Instance()->OnTeamTurnStarted.Add(this, [this](Team, bool, bool) {
            // After a resumed match the first turn start only reports the state that was just
            // loaded, so it is skipped once and no snapshot is taken for it.
            if (_justLoadedSaveGame) {
                _justLoadedSaveGame = false;
                return;
            }
            TakeMatchSnapshot();
        });
    }
    if (Service<BoardManager>::IsValid()) {
        BoardManager* board = Service<BoardManager>::Instance();
        board->OnMovementOnBoardInProgress.Add(this, [this](bool inProgress) {
            // A snapshot is taken when movement ends, not while it is under way, and only during
            // Team1's turn. The other team's moves are covered by the snapshot at the next turn
            // start.
            if (!inProgress && Service<MatchManager>::IsValid() &&
                Service<MatchManager>::Instance()->CurrentActiveTeam() == Team::Team1) {
                TakeMatchSnapshot();
            }
        });
        board->OnUndo.Add(this, [this] { OnUndo(); });
    }
    _justLoadedSaveGame = !isNewMatch;
}

// Copies the board into the record and requests a save. It quietly does nothing while snapshots
// are disabled, no record is loaded or a needed service is missing.
void SaveGameManager::TakeMatchSnapshot() {
    if (_saveGameDisabled || _saveData == nullptr || !Service<MatchManager>::IsValid() ||
        !Service<BoardManager>::IsValid() || !Service<TeamManager>::IsValid()) {
        return;
    }
    const TeamManager* teams = Service<TeamManager>::Instance();
    // A finished board is never stored as a match to resume.
    if (teams->GetTeamList(Team::Team1).empty() || teams->GetTeamList(Team::Team2).empty()) {
        return;
    }
    BoardManager* board = Service<BoardManager>::Instance();
    const Team activeTeam = Service<MatchManager>::Instance()->CurrentActiveTeam();
    const RunManager* run = Service<RunManager>::IsValid() ? Service<RunManager>::Instance() : nullptr;
    const ChallengeDefinition* challenge = run != nullptr ? run->ChallengeLevelData() : nullptr;
    // A challenge writes its own set of fields, so a run's paused match survives while a challenge
    // is played. InMatchSaveExists refers to the run only; a stored challenge is identified by
    // SavedChallengeKey.
    if (challenge != nullptr) {
        _saveData->currentTeam_challenge = activeTeam;
        _saveData->SnapShot_challenge = Detached(board->CreateNewSnapShot());
        _saveData->UndoData_challenge = Detached(board->UndoSnapshots());
        _saveData->SavedChallengeKey = challenge->UnlockKey;
    } else {
        _saveData->currentTeam = activeTeam;
        _saveData->SnapShot = Detached(board->CreateNewSnapShot());
        _saveData->UndoData = Detached(board->UndoSnapshots());
        _saveData->InMatchSaveExists = true;
    }
    SaveCurrentState();
}

BoardManager::SnapShotData SaveGameManager::GetMatchSnapshot() const {
    return _saveData != nullptr ? _saveData->SnapShot : BoardManager::SnapShotData{};
}

BoardManager::SnapShotData SaveGameManager::GetChallengeSnapshot() const {
    return _saveData != nullptr ? _saveData->SnapShot_challenge : BoardManager::SnapShotData{};
}

Team SaveGameManager::CurrentTeamInMatch() const { return _saveData ? _saveData->currentTeam : Team::Team1; }

Team SaveGameManager::GetChallengeTeam() const { return _saveData ? _saveData->currentTeam_challenge : Team::Team1; }

// Points into the record, so it holds only until the next snapshot or load. Null means no undo
// list is stored, which differs from a pointer to an empty list.
const BoardManager::SnapShotList* SaveGameManager::GetUndoSnapshot() const {
    return _saveData != nullptr && _saveData->UndoData ? &*_saveData->UndoData : nullptr;
}

const BoardManager::SnapShotList* SaveGameManager::GetChallengeUndo() const {
    return _saveData != nullptr && _saveData->UndoData_challenge ? &*_saveData->UndoData_challenge : nullptr;
}

const std::string& SaveGameManager::GetSavedChallengeKey() const {
    return _saveData != nullptr ? _saveData->SavedChallengeKey : kEmpty;
}

bool SaveGameManager::InMatchEndFlow() const { return _saveData != nullptr && _saveData->InMatchEndFlow; }

void SaveGameManager::SetInMatchEndFlow(bool value) {
    // Setting the value it already has returns early and saves a needless write.
    if (_saveData == nullptr || _saveData->InMatchEndFlow == value) {
        return;
    }
    _saveData->InMatchEndFlow = value;
    SaveCurrentState();
}

bool SaveGameManager::InMatchEndFlow_Challenges() const {
    return _saveData != nullptr && _saveData->InMatchEndFlow_challenge;
}

void SaveGameManager::SetInMatchEndFlow_Challenges(bool value) {
    if (_saveData == nullptr || _saveData->InMatchEndFlow_challenge == value) {
        return;
    }
    _saveData->InMatchEndFlow_challenge = value;
    SaveCurrentState();
}

// Hands out a writable reference to the challenge or the run counter, depending on the current
// floor. Without a record it refers to _scratch, so anything written there is lost.
int& SaveGameManager::GetLevelScriptRoutineIndex() {
    SaveData& record = Record();
    const bool challenge = Service<RunManager>::IsValid() && Service<RunManager>::Instance()->InChallengeFloor();
    return challenge ? record.LevelScriptRoutineIndex_challenge : record.LevelScriptRoutineIndex;
}

int SaveGameManager::LevelScriptRoutineIndex() const {
    if (_saveData == nullptr) {
        return 0;
    }
    const bool challenge = Service<RunManager>::IsValid() && Service<RunManager>::Instance()->InChallengeFloor();
    return challenge ? _saveData->LevelScriptRoutineIndex_challenge : _saveData->LevelScriptRoutineIndex;
}

void SaveGameManager::SetLevelScriptRoutineIndex(int index) {
    if (_saveData == nullptr) {
        return;
    }
    GetLevelScriptRoutineIndex() = index;
    // In a running match the index goes out together with a new board snapshot, so a resumed match
    // finds script progress and board in step. Outside a match there is no board to store, so a
    // plain save is enough.
    if (Service<MatchManager>::IsValid() && Service<MatchManager>::Instance()->CurrentState() == MatchManager::State::Match) {
        TakeMatchSnapshot();
    } else {
        SaveCurrentState();
    }
}

// Stores the run's position between levels and drops the paused match, which belonged to the
// previous level. From here on ActiveRunExists returns true.
void SaveGameManager::SaveLevelData(const RunShufflerSave& runData) {
    SaveData& record = Record();
    // Match snapshots are allowed again from the new level on.
    _saveGameDisabled = false;
    record.RunShufflerData = runData;
    record.InMatchSaveExists = false;
    record.SnapShot = BoardManager::SnapShotData{};
    if (record.UndoData) {
        // Cleared rather than reset, so GetUndoSnapshot then returns an empty list instead of
        // null.
        record.UndoData->clear();
    }
    record.LevelScriptRoutineIndex = 0;
    record.InMatchEndFlow = false;
    record.CurrentBossFightDialog = SaveData::NoBossFightDialog();
    record.RunExists = true;
    SaveCurrentState();
}

// Ends the run but leaves the chapter index alone, so IsTutorialCompleted keeps its answer. The
// old snapshot stays in the record and InMatchSaveExists marks it as not to be resumed. Acquired
// abilities remain until StartNewRun.
void SaveGameManager::ClearRunSave() {
    SaveData& record = Record();
    record.InMatchSaveExists = false;
    record.RunExists = false;
    record.Roster.clear();
    record.Lineup.clear();
    record.LevelScriptRoutineIndex = 0;
    record.InMatchEndFlow = false;
    record.CurrentBossFightDialog = SaveData::NoBossFightDialog();
    record.RunShufflerData.ShortcutTaken = false;
    record.RunShufflerData.EmpowerVirel = false;
    SaveCurrentState();
}

// The challenge counterpart touches no run fields, so a run in progress is unaffected. The undo
// list is reset here, which makes GetChallengeUndo return null.
void SaveGameManager::ClearChallengeRunSave() {
    SaveData& record = Record();
    record.UndoData_challenge.reset();
    record.SavedChallengeKey.clear();
    record.SnapShot_challenge = BoardManager::SnapShotData{};
    record.LevelScriptRoutineIndex_challenge = 0;
    record.InMatchEndFlow_challenge = false;
    SaveCurrentState();
}

} // namespace virel
