#pragma once
// The save slots: a fixed array of slots "SaveSlot<n>", each owning the file
// ids "SaveSlot<n>_<j>", mapped onto the sync engine; the active slot and the
// slot count live in the cloud preferences.
#include <memory>
#include <string>
#include <vector>

#include "kestrel/cloud/ISaveSlotSystem.h"
#include "kestrel/cloud/ISystem.h"
#include "kestrel/cloud/SaveSlot.h"

namespace kestrel {

class CloudConfig;
class CloudPreferences;
class CloudService;
class SaveSlotsData;
class SyncCloudSystem;
class SyncFileOperationSystem;

class SaveSlotsSystem : public IInitialiseSystem, public ISaveSlotSystem {
public:
    explicit SaveSlotsSystem(CloudService* service) : _service(service) {}

    void Initialise() override;
    void Reset() override {}

    int Count() const override { return static_cast<int>(_saveSlots.size()); }
    std::vector<std::shared_ptr<ISaveSlot>> SaveSlots() const override;
    ISaveSlot* ActiveSaveSlot() const override { return _activeSaveSlot.get(); }
    void SetActiveSaveSlot(ISaveSlot* saveSlot) override;
    ISaveSlot* GetSaveSlotFromId(const std::string& id) const override;
    int IndexOf(const ISaveSlot* saveSlot) const override;
    void SetSlotsCapacity(int size) override;
    void LoadSlotsFromLocalStorage() override;
    void SyncSlots(SyncResponse callback) override;
    std::optional<Bytes> GetData(const ISaveSlot* saveSlot, int index) override;
    bool Save(ISaveSlot* saveSlot, CloudMetadataPtr metadata, const Bytes& data, int index,
              SyncResponse callback) override;
    bool Save(ISaveSlot* saveSlot, const Bytes& data, int index, SyncResponse callback) override;
    void Delete(ISaveSlot* saveSlot, SyncResponse callback) override;
    void DeleteWithIndex(ISaveSlot* saveSlot, int index, SyncResponse callback) override;
    void FetchFromCloud(const ISaveSlot* saveSlot, int index, SyncResponse callback) override;
    bool GetSlotDataFromCache(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& cloudMetadata,
                              Bytes& cloudData) override;
    bool IsAnyIdInSlotHasConflicts(const ISaveSlot* saveSlot) override;
    bool IdHasConflicts(const std::string& id) override;
    bool SlotHasConflicts(const ISaveSlot* saveSlot) override;
    bool GetConflict(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& localMetadata, Bytes& localData,
                     CloudMetadataPtr& cloudMetadata, Bytes& cloudData) override;
    bool GetConflict(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& cloudMetadata, Bytes& cloudData) override;
    bool GetConflict(const std::string& id, CloudMetadataPtr& localMetadata, Bytes& localData,
                     CloudMetadataPtr& cloudMetadata, Bytes& cloudData) override;
    bool GetConflict(const std::string& id, CloudMetadataPtr& cloudMetadata, Bytes& cloudData) override;
    void ResolveWithMerge(const ISaveSlot* saveSlot, int index, CloudMetadataPtr metadata, const Bytes& localData,
                          SyncResponse resolveCallback) override;
    void ResolveWithMerge(const std::string& id, CloudMetadataPtr metadata, const Bytes& localData,
                          SyncResponse resolveCallback) override;
    void ResolveWithLocal(const ISaveSlot* saveSlot, int index, SyncResponse resolveCallback) override;
    void ResolveWithLocal(const std::string& id, SyncResponse resolveCallback) override;
    void ResolveWithCloud(const ISaveSlot* saveSlot, int index, SyncResponse resolveCallback) override;
    void ResolveWithCloud(const std::string& id, SyncResponse resolveCallback) override;
    ConflictEvent& OnConflict() override;

    void PopulateSaveSlotsArray();
    void SetDefaultSaveSlotsArraySize() { PopulateSaveSlotsArray(); }
    void DetermineLastSaveSlot();

    const std::vector<std::string>& AllSlotsId() const { return _allSlotsId; }

private:
    // The id at (slot, index); nullopt (logged) when the slot is missing or the index outside it.
    std::optional<std::string> IdAt(const ISaveSlot* saveSlot, int index, const char* operation) const;

    CloudService* _service;
    CloudConfig* _config = nullptr;
    SaveSlotsData* _saveSlotsData = nullptr;
    std::vector<std::shared_ptr<SaveSlot>> _saveSlots;
    SyncCloudSystem* _syncCloudSystem = nullptr;
    CloudPreferences* _preferences = nullptr;
    SyncFileOperationSystem* _fileStorageSystem = nullptr;
    std::shared_ptr<SaveSlot> _activeSaveSlot;
    std::vector<std::string> _allSlotsId;
    ConflictEvent _noConflictEvent;
};

} // namespace kestrel
