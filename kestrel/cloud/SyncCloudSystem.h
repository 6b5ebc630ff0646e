#pragma once
// The sync engine. Every change is made to the local file first; the cloud
// side follows through the upload, download, delete and resolve queues, which
// start at most one provider operation each per frame and nothing while
// requests are held back (blocked or offline).
#include <optional>
#include <string>
#include <vector>

#include "kestrel/cloud/CloudResponseData.h"
#include "kestrel/cloud/ISyncCloud.h"
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class CloudConfig;
class CloudService;
class IBaseCloud;
class SyncDeleteSystem;
class SyncDownloadSystem;
class SyncFileOperationSystem;
class SyncResolveSystem;
class SyncUploadSystem;

class SyncCloudSystem : public IInitialiseSystem, public IExecuteSystem, public ISyncCloud {
public:
    explicit SyncCloudSystem(CloudService* service);

    void Initialise() override;
    void Reset() override;
    void SyncAll(SyncResponse callback) override;
    void SyncWithIds(const std::vector<std::string>& ids, SyncResponse callback) override;
    ConflictEvent& OnConflict() override { return _onConflict; }
    bool Save(const std::string& id, CloudMetadataPtr metadata, const Bytes& data, SyncResponse commitCallback) override;
    bool Load(const std::string& id, CloudMetadataPtr& metadata, Bytes& data) override;
    bool Load(const std::string& id, CloudMetadataPtr& metadata) override;
    void Delete(const std::string& id, SyncResponse callback) override;
    bool GetConflict(const std::string& id, CloudMetadataPtr& localMetadata, Bytes& localData,
                     CloudMetadataPtr& cloudMetadata, Bytes& cloudData) override;
    bool HasConflict(const std::string& id) override;
    void ResolveWithLocal(const std::string& id, SyncResponse resolveCallback) override;
    void ResolveWithCloud(const std::string& id, SyncResponse resolveCallback) override;
    void ResolveWithMerge(const std::string& id, CloudMetadataPtr metadata, const Bytes& data,
                          SyncResponse resolveCallback) override;
    std::vector<std::string> GetIds() override;
    std::vector<std::string> GetConflictIds() override;
    void Execute() override;

    // nullopt syncs every id.
    void InternalDownloadAll(const std::optional<std::vector<std::string>>& ids, SyncResponse callback);
    void OnConflicted(const CloudResponseData& responseData);
    void RaiseConflict(const std::string& id) { _onConflict.Invoke(id); }

    SyncDownloadSystem* DownloadSystem() const { return _downloadSystem; }
    SyncUploadSystem* UploadSystem() const { return _uploadSystem; }

private:
    bool HeldBack() const;
    // After a sync's downloads: uploads the local ids the cloud lacks and the local
    // changes that never reached it.
    void FinishSync(ResultCode result, const std::vector<std::string>& fetchedIds,
                    const std::optional<std::vector<std::string>>& selection);

    CloudService* _service;
    SyncFileOperationSystem* _fileStorageSystem;
    IBaseCloud* _baseCloudSystem = nullptr;
    SyncUploadSystem* _uploadSystem = nullptr;
    SyncDownloadSystem* _downloadSystem = nullptr;
    SyncDeleteSystem* _deleteSystem = nullptr;
    SyncResolveSystem* _resolveSystem = nullptr;
    ConflictEvent _onConflict;
    std::optional<std::vector<std::string>> _localIdsToSync;
    CloudConfig* _cloudConfig = nullptr;
    engine::ListenerId _conflictListener = 0;
};

} // namespace kestrel
