#pragma once
// The upload queue. Besides the queue it marks the ids whose local change has
// not reached the cloud yet: set when a change is written, cleared when an
// upload of it succeeds. A change whose upload was refused for the limit,
// failed, was skipped while requests were held back or dropped by a reset
// keeps its mark, and the next sync uploads it. The marks are keys of the
// account's cloud preferences, so they outlive a reset and, once the
// preferences are written, a restart.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kestrel/cloud/SyncBaseQueue.h"

namespace kestrel {

class CloudConfig;
class CloudPreferences;
class LocalStorageData;

class SyncUploadSystem : public SyncBaseQueue {
public:
    using SyncBaseQueue::SyncBaseQueue;

    void Initialise() override;
    void Reset() override;

    void UploadId(const std::string& id, SyncResponse callback);
    void UploadIds(const std::vector<std::string>& ids, SyncResponse callback);

    static constexpr const char* RETRY_KEY_PREFIX = "UploadPending_";

    void MarkForRetry(const std::string& id);
    void ForgetRetry(const std::string& id);
    bool NeedsRetry(const std::string& id) const;

protected:
    void OnQueueOperation(const std::string& id) override;

private:
    IBaseCloud* _baseCloudSystem = nullptr;
    LocalStorageData* _localStorage = nullptr;
    CloudConfig* _config = nullptr;
    CloudPreferences* Preferences() const;

    // id -> the serial of its latest mark; an upload clears only the mark it started under.
    std::map<std::string, std::uint64_t> _retrySerials;
    std::uint64_t _retrySerial = 0;
};

} // namespace kestrel
