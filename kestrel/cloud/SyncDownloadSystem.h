#pragma once
// The download queue: fetches ids one at a time and judges each download
// against the local file (new file, in step, or conflict); also the fetch of
// the cloud's whole id list that starts every sync.
#include <optional>
#include <string>
#include <vector>

#include "kestrel/cloud/CloudMetadata.h"
#include "kestrel/cloud/CloudResponseData.h"
#include "kestrel/cloud/SyncBaseQueue.h"

namespace kestrel {

class CloudConfig;
class SyncFileOperationSystem;

class SyncDownloadSystem : public SyncBaseQueue {
public:
    using SyncBaseQueue::SyncBaseQueue;

    void Initialise() override;
    void Reset() override;
    void RequestExecute() override;

    void DownloadId(const std::string& id, SyncResponse callback);
    void DownloadIds(const std::vector<std::string>& ids, SyncResponse callback);
    // Fetches the cloud's ids (kept when in the selection, all without one) and downloads them.
    void DownloadAll(const std::optional<std::vector<std::string>>& onlySelectedIds, SyncResponse callback);

    // Judges the answer to a fetch of `requestedId`; gives the code the id ends with.
    ResultCode OnFetchedId(const std::string& requestedId, ResultCode result, const CloudResponseData& responseData);
    bool HaveLocalChangeTag(const std::string& id) const;
    bool TestDeviceUniqueIdWithCloudFile(const CloudMetadata* remoteMetadata) const;

    bool IsRequestAllIdsPending() const { return _isRequestAllIds; }
    // The cloud's ids (after the selection) that the last fetch-all reported.
    const std::vector<std::string>& LastCloudIds() const { return _lastCloudIds; }

protected:
    void OnQueueOperation(const std::string& id) override;

private:
    void OnFetchedAllIds(ResultCode code, const CloudResponseData& data);

    IBaseCloud* _baseCloudSystem = nullptr;
    SyncFileOperationSystem* _storageFileSystem = nullptr;
    bool _isRequestAllIds = false;
    SyncResponse _downloadAddCallbackStash;
    std::optional<std::vector<std::string>> _selectedIds;
    CloudConfig* _cloudConfig = nullptr;
    std::vector<std::string> _lastCloudIds;
};

} // namespace kestrel
