#pragma once
// The upload queue. Besides the queue it keeps the ids whose local change has
// not reached the cloud (an upload refused for the limit, failed, or skipped
// while requests were held back); the next sync uploads them again.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kestrel/cloud/SyncBaseQueue.h"

namespace kestrel {

class CloudConfig;
class LocalStorageData;

class SyncUploadSystem : public SyncBaseQueue {
public:
    using SyncBaseQueue::SyncBaseQueue;

    void Initialise() override;
    void Reset() override;

    void UploadId(const std::string& id, SyncResponse callback);
    void UploadIds(const std::vector<std::string>& ids, SyncResponse callback);

    void MarkForRetry(const std::string& id);
    void ForgetRetry(const std::string& id);
    bool NeedsRetry(const std::string& id) const { return _retryIds.count(id) > 0; }
    std::vector<std::string> RetryIds() const;

protected:
    void OnQueueOperation(const std::string& id) override;

private:
    IBaseCloud* _baseCloudSystem = nullptr;
    LocalStorageData* _localStorage = nullptr;
    CloudConfig* _config = nullptr;
    // id -> the mark's serial; an upload clears only the mark it started under.
    std::map<std::string, std::uint64_t> _retryIds;
    std::uint64_t _retrySerial = 0;
};

} // namespace kestrel
