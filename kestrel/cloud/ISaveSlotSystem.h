#pragma once
// Saves addressed as slots rather than file ids. The id of (slot, index) is
// the file id at that position of the slot's ids; an index outside the slot is
// refused with Failure.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/ISaveSlot.h"
#include "kestrel/cloud/ISyncCloud.h"
#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

class ISaveSlotSystem {
public:
    virtual ~ISaveSlotSystem() = default;
    virtual int Count() const = 0;
    virtual std::vector<std::shared_ptr<ISaveSlot>> SaveSlots() const = 0;
    virtual ISaveSlot* ActiveSaveSlot() const = 0;
    virtual void SetActiveSaveSlot(ISaveSlot* saveSlot) = 0;
    virtual ISaveSlot* GetSaveSlotFromId(const std::string& id) const = 0;
    virtual int IndexOf(const ISaveSlot* saveSlot) const = 0;
    virtual void SetSlotsCapacity(int size) = 0;
    virtual void LoadSlotsFromLocalStorage() = 0;
    virtual void SyncSlots(SyncResponse callback) = 0;
    virtual std::optional<Bytes> GetData(const ISaveSlot* saveSlot, int index) = 0;
    virtual bool Save(ISaveSlot* saveSlot, CloudMetadataPtr metadata, const Bytes& data, int index,
                      SyncResponse callback) = 0;
    virtual bool Save(ISaveSlot* saveSlot, const Bytes& data, int index, SyncResponse callback) = 0;
    virtual void Delete(ISaveSlot* saveSlot, SyncResponse callback) = 0;
    virtual void DeleteWithIndex(ISaveSlot* saveSlot, int index, SyncResponse callback) = 0;
    virtual void FetchFromCloud(const ISaveSlot* saveSlot, int index, SyncResponse callback) = 0;
    virtual bool GetSlotDataFromCache(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& cloudMetadata,
                                      Bytes& cloudData) = 0;
    virtual bool IsAnyIdInSlotHasConflicts(const ISaveSlot* saveSlot) = 0;
    virtual bool IdHasConflicts(const std::string& id) = 0;
    virtual bool SlotHasConflicts(const ISaveSlot* saveSlot) = 0;
    virtual bool GetConflict(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& localMetadata, Bytes& localData,
                             CloudMetadataPtr& cloudMetadata, Bytes& cloudData) = 0;
    virtual bool GetConflict(const ISaveSlot* saveSlot, int index, CloudMetadataPtr& cloudMetadata,
                             Bytes& cloudData) = 0;
    virtual bool GetConflict(const std::string& id, CloudMetadataPtr& localMetadata, Bytes& localData,
                             CloudMetadataPtr& cloudMetadata, Bytes& cloudData) = 0;
    virtual bool GetConflict(const std::string& id, CloudMetadataPtr& cloudMetadata, Bytes& cloudData) = 0;
    virtual void ResolveWithMerge(const ISaveSlot* saveSlot, int index, CloudMetadataPtr metadata,
                                  const Bytes& localData, SyncResponse resolveCallback) = 0;
    virtual void ResolveWithMerge(const std::string& id, CloudMetadataPtr metadata, const Bytes& localData,
                                  SyncResponse resolveCallback) = 0;
    virtual void ResolveWithLocal(const ISaveSlot* saveSlot, int index, SyncResponse resolveCallback) = 0;
    virtual void ResolveWithLocal(const std::string& id, SyncResponse resolveCallback) = 0;
    virtual void ResolveWithCloud(const ISaveSlot* saveSlot, int index, SyncResponse resolveCallback) = 0;
    virtual void ResolveWithCloud(const std::string& id, SyncResponse resolveCallback) = 0;
    virtual ConflictEvent& OnConflict() = 0;
};

} // namespace kestrel
