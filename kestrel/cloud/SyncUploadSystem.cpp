#include "kestrel/cloud/SyncUploadSystem.h"

#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/LocalStorageData.h"
#include "kestrel/cloud/SyncFileOperationSystem.h"

namespace kestrel {

void SyncUploadSystem::Initialise() {
    SyncBaseQueue::Initialise();
    _baseCloudSystem = _baseCloud;
    _localStorage = _service ? _service->GetComponentData<LocalStorageData>() : nullptr;
    _config = _service ? _service->GetCloudConfig() : nullptr;
}

void SyncUploadSystem::Reset() {
    _retryIds.clear();
    SyncBaseQueue::Reset();
}

void SyncUploadSystem::UploadId(const std::string& id, SyncResponse callback) {
    UploadIds(std::vector<std::string>{id}, std::move(callback));
}

void SyncUploadSystem::UploadIds(const std::vector<std::string>& ids, SyncResponse callback) {
    const int limit = _config ? _config->maxUploadLimit : 1;
    if (QueueCount() >= limit) {
        for (const std::string& id : ids) {
            MarkForRetry(id);
        }
        if (callback) {
            callback(ResultCode::FailureExceededUploadLimit, ids);
        }
        return;
    }
    AddIds(ids, std::move(callback));
}

void SyncUploadSystem::MarkForRetry(const std::string& id) { _retryIds[id] = ++_retrySerial; }

void SyncUploadSystem::ForgetRetry(const std::string& id) { _retryIds.erase(id); }

std::vector<std::string> SyncUploadSystem::RetryIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, serial] : _retryIds) {
        ids.push_back(id);
    }
    return ids;
}

void SyncUploadSystem::OnQueueOperation(const std::string& id) {
    const auto finish = Terminator(id);
    SyncFileOperationSystem* files = _service ? _service->GetSystem<SyncFileOperationSystem>() : nullptr;
    // A file that does not read back whole never goes over the cloud copy.
    const std::string path = files ? files->CheckedLocalPathForUpload(id) : std::string();
    if (path.empty() || _baseCloudSystem == nullptr) {
        finish(ResultCode::Failure);
        return;
    }
    const auto mark = _retryIds.find(id);
    const std::uint64_t serial = mark == _retryIds.end() ? 0 : mark->second;
    const unsigned generation = Generation();
    _baseCloudSystem->Commit(CloudFileData(id, path),
                             [this, id, serial, generation, finish](ResultCode code, const CloudResponseData& data) {
                                 if (IsCurrent(generation)) {
                                     if (code == ResultCode::Success) {
                                         if (auto* preferences = _service->GetComponentData<CloudPreferences>()) {
                                             preferences->SetChangeTag(id, data.FirstFileDataChangeTag());
                                         }
                                         const auto it = _retryIds.find(id);
                                         if (it != _retryIds.end() && it->second == serial) {
                                             _retryIds.erase(it);
                                         }
                                     } else if (!ResultCodeUtils::IsSuccess(code)) {
                                         MarkForRetry(id);
                                     }
                                 }
                                 finish(code);
                             });
}

} // namespace kestrel
