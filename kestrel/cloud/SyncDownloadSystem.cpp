#include "kestrel/cloud/SyncDownloadSystem.h"

#include <algorithm>

#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudDeviceInfo.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/LocalCacheData.h"
#include "kestrel/cloud/LocalStorageData.h"
#include "kestrel/cloud/SyncFileOperationSystem.h"
#include "kestrel/cloud/SyncFileReader.h"
#include "kestrel/core/D.h"

namespace kestrel {

void SyncDownloadSystem::Initialise() {
    SyncBaseQueue::Initialise();
    _baseCloudSystem = _baseCloud;
    _storageFileSystem = _service ? _service->GetSystem<SyncFileOperationSystem>() : nullptr;
    _cloudConfig = _service ? _service->GetCloudConfig() : nullptr;
}

void SyncDownloadSystem::Reset() {
    // The pending fetch-all goes with the queue, and its caller hears of it.
    SyncResponse stash = std::move(_downloadAddCallbackStash);
    _downloadAddCallbackStash = nullptr;
    _isRequestAllIds = false;
    _selectedIds.reset();
    _lastCloudIds.clear();
    SyncBaseQueue::Reset();
    if (stash) {
        AnswerLater({std::move(stash)});
    }
}

void SyncDownloadSystem::RequestExecute() {
    if (ConsumeQueueItem() || !_isRequestAllIds || _isExecuting || _baseCloudSystem == nullptr) {
        return;
    }
    _isExecuting = true;
    const unsigned generation = Generation();
    _baseCloudSystem->FetchAllIds([this, generation](ResultCode code, const CloudResponseData& data) {
        if (IsCurrent(generation)) {
            OnFetchedAllIds(code, data);
        }
    });
}

void SyncDownloadSystem::DownloadId(const std::string& id, SyncResponse callback) { AddId(id, std::move(callback)); }

void SyncDownloadSystem::DownloadIds(const std::vector<std::string>& ids, SyncResponse callback) {
    AddIds(ids, std::move(callback));
}

void SyncDownloadSystem::DownloadAll(const std::optional<std::vector<std::string>>& onlySelectedIds,
                                     SyncResponse callback) {
    if (_isRequestAllIds) {
        if (callback) {
            callback(ResultCode::Failure, {});
        }
        return;
    }
    _isRequestAllIds = true;
    _selectedIds = onlySelectedIds;
    _downloadAddCallbackStash = std::move(callback);
}

void SyncDownloadSystem::OnFetchedAllIds(ResultCode code, const CloudResponseData& data) {
    _isRequestAllIds = false;
    _isExecuting = false;
    SyncResponse callback = std::move(_downloadAddCallbackStash);
    _downloadAddCallbackStash = nullptr;
    _lastCloudIds.clear();
    if (code != ResultCode::Success) {
        if (callback) {
            callback(ResultCode::Failure, {});
        }
        return;
    }
    std::vector<std::string> ids;
    for (const CloudFileData& file : data.Filedata()) {
        const bool selected = !_selectedIds || std::find(_selectedIds->begin(), _selectedIds->end(), file.Id) !=
                                                   _selectedIds->end();
        if (selected && std::find(ids.begin(), ids.end(), file.Id) == ids.end()) {
            ids.push_back(file.Id);
        }
    }
    _lastCloudIds = ids;
    if (ids.size() > 1) {
        AddIds(ids, std::move(callback));
    } else if (ids.size() == 1) {
        const std::string id = ids.front();
        AddId(id, [callback, id](ResultCode result, const std::vector<std::string>&) {
            if (!callback) {
                return;
            }
            if (ResultCodeUtils::IsSuccess(result)) {
                callback(ResultCode::Success, {id});
            } else {
                callback(ResultCode::Failure, {});
            }
        });
    } else if (callback) {
        callback(ResultCode::Success, {});
    }
}

void SyncDownloadSystem::OnQueueOperation(const std::string& id) {
    const auto finish = Terminator(id);
    if (_baseCloudSystem == nullptr) {
        finish(ResultCode::Failure);
        return;
    }
    _baseCloudSystem->Fetch(CloudFileData(id), [this, id, finish](ResultCode code, const CloudResponseData& data) {
        finish(OnFetchedId(id, code, data));
    });
}

bool SyncDownloadSystem::HaveLocalChangeTag(const std::string& id) const {
    const CloudPreferences* preferences = _service ? _service->GetComponentData<CloudPreferences>() : nullptr;
    return preferences && preferences->HasChangeTag(id);
}

bool SyncDownloadSystem::TestDeviceUniqueIdWithCloudFile(const CloudMetadata* remoteMetadata) const {
    if (remoteMetadata == nullptr) {
        return false;
    }
    const std::string self = CloudDeviceInfo::DeviceUniqueIdentifier();
    if (self == CloudDeviceInfo::NO_DEVICE_ID || !remoteMetadata->ContainsKey(CloudConstant::DEVICE_UNIQUE_ID_KEY)) {
        return false;
    }
    return remoteMetadata->GetString(CloudConstant::DEVICE_UNIQUE_ID_KEY, std::string()) != self;
}

ResultCode SyncDownloadSystem::OnFetchedId(const std::string& requestedId, ResultCode result,
                                           const CloudResponseData& responseData) {
    if (result != ResultCode::Success) {
        return result;
    }
    const std::string id = responseData.FirstFileDataId();
    const std::string path = responseData.FirstFileDataPath();
    const std::string tag = responseData.FirstFileDataChangeTag();
    if (id != requestedId) {
        D::Error("Cloud download answered for another id; ignored:", requestedId, id);
        return ResultCode::Failure;
    }
    if (path.empty() || !CloudFileUtils::FileExist(path)) {
        return ResultCode::FailureServerReturnNoBinary;
    }
    SyncFileOperationSystem* files = _storageFileSystem;
    CloudPreferences* preferences = _service ? _service->GetComponentData<CloudPreferences>() : nullptr;
    const LocalStorageData* local = files ? files->LocalStorage() : nullptr;
    if (files == nullptr || preferences == nullptr || local == nullptr) {
        return ResultCode::Failure;
    }
    CloudMetadataPtr remote;
    const bool remoteReadable = SyncFileReader::ReadFileMetadata(path, remote);
    if (!local->ContainsId(id)) {
        // An unreadable download would only take the place of a save that is not there yet.
        if (!remoteReadable || !files->CopyAndAddFileToLocalStorage(id, path)) {
            return ResultCode::Failure;
        }
        preferences->SetChangeTag(id, tag);
        return ResultCode::Success;
    }
    if (!remoteReadable) {
        return ResultCode::Failure;
    }
    const std::optional<std::string> localTag = preferences->GetChangeTag(id);
    const bool checkDevice = _cloudConfig && _cloudConfig->checkDeviceUniqueId();
    const bool candidate =
        localTag && (*localTag != tag || (checkDevice && TestDeviceUniqueIdWithCloudFile(remote.get())));
    bool conflict = false;
    if (candidate) {
        CloudMetadataPtr localMetadata;
        const bool localReadable = ResultCodeUtils::IsSuccess(files->Load(id, localMetadata));
        // A local file without a time stamp cannot be shown to be the same write: a conflict.
        conflict = !localReadable || !localMetadata->ContainsKey(CloudConstant::TIME_STAMP_KEY) ||
                   !remote->ContainsKey(CloudConstant::TIME_STAMP_KEY) ||
                   localMetadata->GetString(CloudConstant::TIME_STAMP_KEY, std::string()) !=
                       remote->GetString(CloudConstant::TIME_STAMP_KEY, std::string());
    }
    if (conflict) {
        if (!files->CopyAndAddFileToCache(id, path, false)) {
            return ResultCode::Failure;
        }
        if (LocalCacheData* cache = files->LocalCache()) {
            cache->SetRecordTag(id, tag);
        }
        return ResultCode::SuccessWithConflict;
    }
    preferences->SetChangeTag(id, tag);
    return ResultCode::Success;
}

} // namespace kestrel
