#include "kestrel/cloud/SaveSlotsSystem.h"

#include <algorithm>
#include <memory>

#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudMetadataUtil.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/SaveSlot.h"
#include "kestrel/cloud/SaveSlotsData.h"
#include "kestrel/cloud/LocalStorageData.h"
#include "kestrel/cloud/SyncCloudSystem.h"
#include "kestrel/cloud/SyncDownloadSystem.h"
#include "kestrel/cloud/SyncFileOperationSystem.h"
#include "kestrel/core/D.h"

namespace kestrel {

namespace {

std::string SlotName(int number) { return std::string(CloudConstant::SAVE_SLOT_ID) + std::to_string(number); }

std::string SlotFileId(int number, int index) { return SlotName(number) + "_" + std::to_string(index); }

void Report(const SyncResponse& callback, ResultCode code, const std::vector<std::string>& ids) {
    if (callback) {
        callback(code, ids);
    }
}

} // namespace

void SaveSlotsSystem::Initialise() {
    if (_service == nullptr) {
        return;
    }
    _config = _service->GetCloudConfig();
    _saveSlotsData = _service->GetComponentData<SaveSlotsData>();
    _syncCloudSystem = _service->GetSystem<SyncCloudSystem>();
    _preferences = _service->GetComponentData<CloudPreferences>();
    _fileStorageSystem = _service->GetSystem<SyncFileOperationSystem>();
}

std::vector<std::shared_ptr<ISaveSlot>> SaveSlotsSystem::SaveSlots() const {
    return std::vector<std::shared_ptr<ISaveSlot>>(_saveSlots.begin(), _saveSlots.end());
}

void SaveSlotsSystem::PopulateSaveSlotsArray() {
    if (_saveSlotsData == nullptr) {
        return;
    }
    const int defaultSize = _config ? _config->defaultSaveSlotsSize : 6;
    const int count = std::max(
        _preferences ? _preferences->GetInt(CloudConstant::NUMBER_OF_SAVE_SLOTS_KEY, defaultSize) : defaultSize, 1);
    const int idsPerSlot = std::max(_config ? _config->numberOfIdsPerSlot : 1, 1);
    for (std::size_t i = static_cast<std::size_t>(count); i < _saveSlots.size(); ++i) {
        if (const ISaveSlotId* first = _saveSlots[i]->FirstId()) {
            _saveSlotsData->Remove(first->Id());
        }
    }
    for (int n = 1; n <= count; ++n) {
        const std::string firstId = SlotFileId(n, 1);
        if (_saveSlotsData->Contains(firstId)) {
            continue;
        }
        auto slot = std::make_shared<SaveSlot>();
        for (int j = 1; j <= idsPerSlot; ++j) {
            slot->AddSaveSlotId(SlotFileId(n, j));
        }
        _saveSlotsData->Add(firstId, slot);
    }
    _saveSlots = _saveSlotsData->ToArray();
    _allSlotsId.clear();
    for (const auto& slot : _saveSlots) {
        for (const std::string& id : slot->ToStringIds()) {
            _allSlotsId.push_back(id);
        }
    }
}

void SaveSlotsSystem::SetActiveSaveSlot(ISaveSlot* saveSlot) {
    _activeSaveSlot.reset();
    for (const auto& slot : _saveSlots) {
        if (slot.get() == saveSlot) {
            _activeSaveSlot = slot;
        }
    }
    if (_preferences) {
        if (saveSlot != nullptr && saveSlot->FirstId() != nullptr) {
            _preferences->SetString(CloudConstant::ACTIVE_SLOT_KEY, saveSlot->FirstId()->Id());
        } else {
            _preferences->DeleteKey(CloudConstant::ACTIVE_SLOT_KEY);
        }
    }
    if (_service) {
        _service->SavePreferences();
    }
}

ISaveSlot* SaveSlotsSystem::GetSaveSlotFromId(const std::string& id) const {
    for (const auto& slot : _saveSlots) {
        for (const auto& slotId : slot->Ids()) {
            if (slotId->Id() == id) {
                return slot.get();
            }
        }
    }
    return nullptr;
}

int SaveSlotsSystem::IndexOf(const ISaveSlot* saveSlot) const {
    for (std::size_t i = 0; i < _saveSlots.size(); ++i) {
        if (_saveSlots[i].get() == saveSlot) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SaveSlotsSystem::SetSlotsCapacity(int size) {
    if (size == Count()) {
        return;
    }
    if (_preferences) {
        _preferences->SetInt(CloudConstant::NUMBER_OF_SAVE_SLOTS_KEY, std::max(size, 1));
    }
    PopulateSaveSlotsArray();
}

void SaveSlotsSystem::LoadSlotsFromLocalStorage() {
    if (_syncCloudSystem == nullptr) {
        return;
    }
    const LocalStorageData* local = _fileStorageSystem ? _fileStorageSystem->LocalStorage() : nullptr;
    for (const auto& slot : _saveSlots) {
        for (const auto& slotId : slot->Ids()) {
            CloudMetadataPtr metadata;
            if (_syncCloudSystem->Load(slotId->Id(), metadata)) {
                slotId->SetMetadata(metadata);
            } else if (local && !local->ContainsId(slotId->Id())) {
                // No file of this id in this account's folder: what the slot showed was another account's.
                slotId->SetMetadata(nullptr);
            }
        }
    }
    DetermineLastSaveSlot();
}

void SaveSlotsSystem::DetermineLastSaveSlot() {
    _activeSaveSlot.reset();
    if (_preferences && _saveSlotsData && _preferences->ContainsKey(CloudConstant::ACTIVE_SLOT_KEY)) {
        const std::string active = _preferences->GetString(CloudConstant::ACTIVE_SLOT_KEY, std::string());
        if (std::shared_ptr<SaveSlot> slot = _saveSlotsData->GetSaveSlot(active)) {
            _activeSaveSlot = slot;
            return;
        }
    }
    std::int64_t newest = 0;
    for (const auto& slot : _saveSlots) {
        if (slot->IsEmpty()) {
            continue;
        }
        const std::int64_t ticks = CloudMetadataUtil::GetDateTimeFromMetadata(*slot->FirstMetadata()).value_or(0);
        if (!_activeSaveSlot || ticks > newest) {
            _activeSaveSlot = slot;
            newest = ticks;
        }
    }
}

void SaveSlotsSystem::SyncSlots(SyncResponse callback) {
    if (_syncCloudSystem == nullptr) {
        LoadSlotsFromLocalStorage();
        Report(callback, ResultCode::Failure, {});
        return;
    }
    _syncCloudSystem->InternalDownloadAll(_allSlotsId,
                                          [this, callback](ResultCode result, const std::vector<std::string>& ids) {
                                              LoadSlotsFromLocalStorage();
                                              Report(callback, result, ids);
                                          });
}

std::optional<std::string> SaveSlotsSystem::IdAt(const ISaveSlot* saveSlot, int index, const char* operation) const {
    if (saveSlot == nullptr) {
        D::Error("SaveSlotsSystem." + std::string(operation) + ": no save slot given");
        return std::nullopt;
    }
    if (index < 0 || index >= saveSlot->Count()) {
        D::Error("SaveSlotsSystem." + std::string(operation) + ": index outside the slot", index, saveSlot->Count());
        return std::nullopt;
    }
    return saveSlot->Ids()[static_cast<std::size_t>(index)]->Id();
}

std::optional<Bytes> SaveSlotsSystem::GetData(const ISaveSlot* saveSlot, int index) {
    if (saveSlot == nullptr || saveSlot->IsEmpty() || index < 0 || index >= saveSlot->Count() ||
        _syncCloudSystem == nullptr) {
        return std::nullopt;
    }
    CloudMetadataPtr metadata;
    Bytes data;
    if (!_syncCloudSystem->Load(saveSlot->Ids()[static_cast<std::size_t>(index)]->Id(), metadata, data)) {
        return std::nullopt;
    }
    return data;
}

bool SaveSlotsSystem::Save(ISaveSlot* saveSlot, CloudMetadataPtr metadata, const Bytes& data, int index,
                           SyncResponse callback) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "Save");
    if (!id || _syncCloudSystem == nullptr) {
        Report(callback, ResultCode::Failure, {});
        return false;
    }
    if (!metadata) {
        metadata = CloudMetadata::Create(_config ? std::optional<std::string>(_config->metaDataVersion) : std::nullopt);
    }
    saveSlot->Ids()[static_cast<std::size_t>(index)]->SetMetadata(metadata);
    return _syncCloudSystem->Save(*id, metadata, data, std::move(callback));
}

bool SaveSlotsSystem::Save(ISaveSlot* saveSlot, const Bytes& data, int index, SyncResponse callback) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "Save");
    if (!id) {
        Report(callback, ResultCode::Failure, {});
        return false;
    }
    return Save(saveSlot, saveSlot->Ids()[static_cast<std::size_t>(index)]->Metadata(), data, index,
                std::move(callback));
}

void SaveSlotsSystem::Delete(ISaveSlot* saveSlot, SyncResponse callback) {
    if (saveSlot == nullptr || _syncCloudSystem == nullptr) {
        Report(callback, ResultCode::Failure, {});
        return;
    }
    if (!saveSlot->IsEmpty()) {
        for (const auto& slotId : saveSlot->Ids()) {
            slotId->SetMetadata(nullptr);
        }
    }
    // One answer for the slot: it comes when every id's delete has answered.
    struct Pending {
        int left = 0;
        ResultCode firstFailure = ResultCode::Success;
        std::vector<std::string> deleted;
    };
    auto pending = std::make_shared<Pending>();
    const std::vector<std::shared_ptr<ISaveSlotId>> ids = saveSlot->Ids();
    pending->left = static_cast<int>(ids.size());
    if (ids.empty()) {
        Report(callback, ResultCode::Success, {});
        return;
    }
    for (const auto& slotId : ids) {
        _syncCloudSystem->Delete(slotId->Id(), [pending, callback](ResultCode code, const std::vector<std::string>& done) {
            if (ResultCodeUtils::IsSuccess(code)) {
                pending->deleted.insert(pending->deleted.end(), done.begin(), done.end());
            } else if (pending->firstFailure == ResultCode::Success) {
                pending->firstFailure = code;
            }
            if (--pending->left == 0) {
                Report(callback, pending->firstFailure, pending->deleted);
            }
        });
    }
}

void SaveSlotsSystem::DeleteWithIndex(ISaveSlot* saveSlot, int index, SyncResponse callback) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "DeleteWithIndex");
    if (!id || _syncCloudSystem == nullptr) {
        Report(callback, ResultCode::Failure, {});
        return;
    }
    saveSlot->Ids()[static_cast<std::size_t>(index)]->SetMetadata(nullptr);
    _syncCloudSystem->Delete(*id, std::move(callback));
}

void SaveSlotsSystem::FetchFromCloud(const ISaveSlot* saveSlot, int index, SyncResponse callback) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "FetchFromCloud");
    SyncDownloadSystem* download = _syncCloudSystem ? _syncCloudSystem->DownloadSystem() : nullptr;
    if (!id || download == nullptr) {
        Report(callback, ResultCode::Failure, {});
        return;
    }
    download->DownloadId(*id, std::move(callback));
}

bool SaveSlotsSystem::GetSlotDataFromCache(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& cloudMetadata,
                                           Bytes& cloudData) {
    cloudMetadata.reset();
    cloudData.clear();
    const std::optional<std::string> id = IdAt(saveSlot, index, "GetSlotDataFromCache");
    return id && _fileStorageSystem && _fileStorageSystem->GetConflictFromCacheRaw(*id, cloudMetadata, cloudData);
}

bool SaveSlotsSystem::IsAnyIdInSlotHasConflicts(const ISaveSlot* saveSlot) {
    if (saveSlot == nullptr) {
        return false;
    }
    for (const auto& slotId : saveSlot->Ids()) {
        if (IdHasConflicts(slotId->Id())) {
            return true;
        }
    }
    return false;
}

bool SaveSlotsSystem::IdHasConflicts(const std::string& id) {
    return _syncCloudSystem && _syncCloudSystem->HasConflict(id);
}

bool SaveSlotsSystem::SlotHasConflicts(const ISaveSlot* saveSlot) {
    return saveSlot && saveSlot->FirstId() && IdHasConflicts(saveSlot->FirstId()->Id());
}

bool SaveSlotsSystem::GetConflict(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& localMetadata,
                                  Bytes& localData, CloudMetadataPtr& cloudMetadata, Bytes& cloudData) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "GetConflict");
    if (!id) {
        localMetadata.reset();
        cloudMetadata.reset();
        localData.clear();
        cloudData.clear();
        return false;
    }
    return GetConflict(*id, localMetadata, localData, cloudMetadata, cloudData);
}

bool SaveSlotsSystem::GetConflict(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& cloudMetadata,
                                  Bytes& cloudData) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "GetConflict");
    if (!id) {
        cloudMetadata.reset();
        cloudData.clear();
        return false;
    }
    return GetConflict(*id, cloudMetadata, cloudData);
}

bool SaveSlotsSystem::GetConflict(const std::string& id, CloudMetadataPtr& localMetadata, Bytes& localData,
                                  CloudMetadataPtr& cloudMetadata, Bytes& cloudData) {
    if (_syncCloudSystem == nullptr) {
        localMetadata.reset();
        cloudMetadata.reset();
        localData.clear();
        cloudData.clear();
        return false;
    }
    return _syncCloudSystem->GetConflict(id, localMetadata, localData, cloudMetadata, cloudData);
}

bool SaveSlotsSystem::GetConflict(const std::string& id, CloudMetadataPtr& cloudMetadata, Bytes& cloudData) {
    cloudMetadata.reset();
    cloudData.clear();
    return _fileStorageSystem && CloudFileUtils::IsSafeName(id) &&
           _fileStorageSystem->GetConflictFromCache(id, cloudMetadata, cloudData);
}

void SaveSlotsSystem::ResolveWithMerge(const ISaveSlot* saveSlot, int index, CloudMetadataPtr metadata,
                                       const Bytes& localData, SyncResponse resolveCallback) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "ResolveWithMerge");
    if (!id) {
        Report(resolveCallback, ResultCode::Failure, {});
        return;
    }
    ResolveWithMerge(*id, std::move(metadata), localData, std::move(resolveCallback));
}

void SaveSlotsSystem::ResolveWithMerge(const std::string& id, CloudMetadataPtr metadata, const Bytes& localData,
                                       SyncResponse resolveCallback) {
    if (_syncCloudSystem == nullptr) {
        Report(resolveCallback, ResultCode::Failure, {id});
        return;
    }
    _syncCloudSystem->ResolveWithMerge(id, std::move(metadata), localData, std::move(resolveCallback));
}

void SaveSlotsSystem::ResolveWithLocal(const ISaveSlot* saveSlot, int index, SyncResponse resolveCallback) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "ResolveWithLocal");
    if (!id) {
        Report(resolveCallback, ResultCode::Failure, {});
        return;
    }
    ResolveWithLocal(*id, std::move(resolveCallback));
}

void SaveSlotsSystem::ResolveWithLocal(const std::string& id, SyncResponse resolveCallback) {
    if (_syncCloudSystem == nullptr) {
        Report(resolveCallback, ResultCode::Failure, {id});
        return;
    }
    _syncCloudSystem->ResolveWithLocal(id, std::move(resolveCallback));
}

void SaveSlotsSystem::ResolveWithCloud(const ISaveSlot* saveSlot, int index, SyncResponse resolveCallback) {
    const std::optional<std::string> id = IdAt(saveSlot, index, "ResolveWithCloud");
    if (!id) {
        Report(resolveCallback, ResultCode::Failure, {});
        return;
    }
    ResolveWithCloud(*id, std::move(resolveCallback));
}

void SaveSlotsSystem::ResolveWithCloud(const std::string& id, SyncResponse resolveCallback) {
    if (_syncCloudSystem == nullptr) {
        Report(resolveCallback, ResultCode::Failure, {id});
        return;
    }
    _syncCloudSystem->ResolveWithCloud(id, std::move(resolveCallback));
}

ConflictEvent& SaveSlotsSystem::OnConflict() {
    return _syncCloudSystem ? _syncCloudSystem->OnConflict() : _noConflictEvent;
}

} // namespace kestrel
