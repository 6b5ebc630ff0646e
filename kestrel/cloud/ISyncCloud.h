#pragma once
// The sync engine as the save slots use it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudMetadata.h"
#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

using ConflictEvent = engine::Event<const std::string&>;

class ISyncCloud {
public:
    virtual ~ISyncCloud() = default;
    virtual void SyncAll(SyncResponse callback) = 0;
    virtual void SyncWithIds(const std::vector<std::string>& ids, SyncResponse callback) = 0;
    virtual ConflictEvent& OnConflict() = 0;
    virtual bool Save(const std::string& id, CloudMetadataPtr metadata, const Bytes& data,
                      SyncResponse commitCallback) = 0;
    virtual bool Load(const std::string& id, CloudMetadataPtr& metadata, Bytes& data) = 0;
    virtual bool Load(const std::string& id, CloudMetadataPtr& metadata) = 0;
    virtual void Delete(const std::string& id, SyncResponse callback) = 0;
    virtual bool GetConflict(const std::string& id, CloudMetadataPtr& localMetadata, Bytes& localData,
                             CloudMetadataPtr& cloudMetadata, Bytes& cloudData) = 0;
    virtual bool HasConflict(const std::string& id) = 0;
    virtual void ResolveWithLocal(const std::string& id, SyncResponse resolveCallback) = 0;
    virtual void ResolveWithCloud(const std::string& id, SyncResponse resolveCallback) = 0;
    virtual void ResolveWithMerge(const std::string& id, CloudMetadataPtr metadata, const Bytes& data,
                                  SyncResponse resolveCallback) = 0;
    virtual std::vector<std::string> GetIds() = 0;
    virtual std::vector<std::string> GetConflictIds() = 0;
};

} // namespace kestrel
