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
    _retrySerials.clear();
    SyncBaseQueue::Reset();
}

CloudPreferences* SyncUploadSystem::Preferences() const {
    return _service ? _service->GetComponentData<CloudPreferences>() : nullptr;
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

void SyncUploadSystem::MarkForRetry(const std::string& id) {
    _retrySerials[id] = ++_retrySerial;
    if (CloudPreferences* preferences = Preferences()) {
        preferences->SetInt(RETRY_KEY_PREFIX + id, 1);
    }
}

void SyncUploadSystem::ForgetRetry(const std::string& id) {
    _retrySerials.erase(id);
    if (CloudPreferences* preferences = Preferences()) {
        preferences->DeleteKey(RETRY_KEY_PREFIX + id);
    }
}

bool SyncUploadSystem::NeedsRetry(const std::string& id) const {
    const CloudPreferences* preferences = Preferences();
    return preferences && preferences->ContainsKey(RETRY_KEY_PREFIX + id);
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
    const auto mark = _retrySerials.find(id);
    const std::uint64_t serial = mark == _retrySerials.end() ? 0 : mark->second;
    const unsigned generation = Generation();
    _baseCloudSystem->Commit(CloudFileData(id, path),
                             [this, id, serial, generation, finish](ResultCode code, const CloudResponseData& data) {
                                 if (IsCurrent(generation)) {
                                     if (code == ResultCode::Success) {
                                         if (auto* preferences = _service->GetComponentData<CloudPreferences>()) {
                                             preferences->SetChangeTag(id, data.FirstFileDataChangeTag());
                                         }
                                         const auto it = _retrySerials.find(id);
                                         if (it == _retrySerials.end() || it->second == serial) {
                                             ForgetRetry(id);
                                         }
                                     } else if (!ResultCodeUtils::IsSuccess(code)) {
                                         MarkForRetry(id);
                                     }
                                 }
                                 finish(code);
                             });
}

} // namespace kestrel
