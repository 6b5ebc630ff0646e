#include "kestrel/cloud/SyncCloudSystem.h"

#include <algorithm>

#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/LocalCacheData.h"
#include "kestrel/cloud/LocalStorageData.h"
#include "kestrel/cloud/SyncCloudState.h"
#include "kestrel/cloud/SyncDeleteSystem.h"
#include "kestrel/cloud/SyncDownloadSystem.h"
#include "kestrel/cloud/SyncFileOperationSystem.h"
#include "kestrel/cloud/SyncResolveSystem.h"
#include "kestrel/cloud/SyncUploadSystem.h"
#include "kestrel/core/D.h"

namespace kestrel {

namespace {

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Report(const SyncResponse& callback, ResultCode code, const std::vector<std::string>& ids) {
    if (callback) {
        callback(code, ids);
    }
}

bool RefuseId(const std::string& id, const SyncResponse& callback) {
    if (CloudFileUtils::IsSafeName(id)) {
        return false;
    }
    D::Error("Cloud save refused a file id that cannot be a file name:", id);
    Report(callback, ResultCode::Failure, {id});
    return true;
}

} // namespace

SyncCloudSystem::SyncCloudSystem(CloudService* service)
    : _service(service), _fileStorageSystem(service ? service->GetSystem<SyncFileOperationSystem>() : nullptr) {}

void SyncCloudSystem::Initialise() {
    if (_service == nullptr) {
        return;
    }
    _baseCloudSystem = _service->GetBaseCloud();
    _uploadSystem = _service->GetSystem<SyncUploadSystem>();
    _downloadSystem = _service->GetSystem<SyncDownloadSystem>();
    _deleteSystem = _service->GetSystem<SyncDeleteSystem>();
    _resolveSystem = _service->GetSystem<SyncResolveSystem>();
    _cloudConfig = _service->GetCloudConfig();
    if (_baseCloudSystem && _conflictListener == 0) {
        _conflictListener =
            _baseCloudSystem->conflictAction().Add([this](const CloudResponseData& data) { OnConflicted(data); });
    }
}

void SyncCloudSystem::Reset() {
    if (_baseCloudSystem && _conflictListener != 0) {
        _baseCloudSystem->conflictAction().Remove(_conflictListener);
    }
    _conflictListener = 0;
    _localIdsToSync.reset();
}

bool SyncCloudSystem::HeldBack() const {
    const SyncCloudState* state = _service ? _service->GetComponentData<SyncCloudState>() : nullptr;
    return state && state->GetBlockedCloudRequests();
}

void SyncCloudSystem::Execute() {
    if (HeldBack()) {
        return;
    }
    if (_downloadSystem) {
        _downloadSystem->RequestExecute();
    }
    if (_uploadSystem) {
        _uploadSystem->ConsumeQueueItem();
    }
    if (_deleteSystem) {
        _deleteSystem->ConsumeQueueItem();
    }
    if (_resolveSystem) {
        _resolveSystem->ConsumeQueueItem();
    }
}

void SyncCloudSystem::SyncAll(SyncResponse callback) { InternalDownloadAll(std::nullopt, std::move(callback)); }

void SyncCloudSystem::SyncWithIds(const std::vector<std::string>& ids, SyncResponse callback) {
    InternalDownloadAll(ids, std::move(callback));
}

void SyncCloudSystem::InternalDownloadAll(const std::optional<std::vector<std::string>>& ids, SyncResponse callback) {
    if (HeldBack() || _downloadSystem == nullptr) {
        Report(callback, ResultCode::Success, {});
        return;
    }
    _localIdsToSync = ids;
    // The selection travels with this sync: a later request must not change what it uploads.
    _downloadSystem->DownloadAll(ids, [this, callback, ids](ResultCode result, const std::vector<std::string>& fetched) {
        Report(callback, result, fetched);
        FinishSync(result, fetched, ids);
    });
}

void SyncCloudSystem::FinishSync(ResultCode result, const std::vector<std::string>& fetchedIds,
                                 const std::optional<std::vector<std::string>>& selection) {
    if (result != ResultCode::Success || HeldBack() || _fileStorageSystem == nullptr || _uploadSystem == nullptr) {
        return;
    }
    const std::vector<std::string>& cloudIds = _downloadSystem->LastCloudIds();
    std::vector<std::string> uploads;
    for (const std::string& id : GetIds()) {
        if (selection && !Contains(*selection, id)) {
            continue;
        }
        const bool cloudLacks = !Contains(cloudIds, id) && !Contains(fetchedIds, id);
        // A change that never reached the cloud goes now, unless the download found a conflict.
        const bool unsent = _uploadSystem->NeedsRetry(id) && Contains(fetchedIds, id) &&
                            !_fileStorageSystem->HasConflict(id);
        if (cloudLacks || unsent) {
            uploads.push_back(id);
        }
    }
    if (!uploads.empty()) {
        _uploadSystem->UploadIds(uploads, nullptr);
    }
}

bool SyncCloudSystem::Save(const std::string& id, CloudMetadataPtr metadata, const Bytes& data,
                           SyncResponse commitCallback) {
    if (RefuseId(id, commitCallback)) {
        return false;
    }
    if (_fileStorageSystem == nullptr || !ResultCodeUtils::IsSuccess(_fileStorageSystem->Save(id, metadata.get(), data))) {
        Report(commitCallback, ResultCode::Failure, {id});
        return false;
    }
    // Marked until an upload of it succeeds, so no reset, refusal or failure loses the change.
    if (_uploadSystem) {
        _uploadSystem->MarkForRetry(id);
    }
    if (HeldBack() || _uploadSystem == nullptr) {
        Report(commitCallback, ResultCode::Success, {id});
        return true;
    }
    if (!_cloudConfig || !_cloudConfig->useSafeCommit()) {
        _uploadSystem->UploadId(id, std::move(commitCallback));
        return true;
    }
    _downloadSystem->DownloadId(id, [this, id, commitCallback](ResultCode result, const std::vector<std::string>&) {
        if (result == ResultCode::Success || result == ResultCode::FailureItemNotInCloud) {
            _uploadSystem->UploadId(id, commitCallback);
        } else if (result == ResultCode::SuccessWithConflict) {
            Report(commitCallback, ResultCode::SuccessWithConflict, {id});
        } else {
            // The cloud copy could not be checked: nothing is sent, and the next sync tries again.
            _uploadSystem->MarkForRetry(id);
            Report(commitCallback, result, {id});
        }
    });
    return true;
}

bool SyncCloudSystem::Load(const std::string& id, CloudMetadataPtr& metadata, Bytes& data) {
    metadata.reset();
    data.clear();
    if (_fileStorageSystem == nullptr || !CloudFileUtils::IsSafeName(id)) {
        return false;
    }
    return ResultCodeUtils::IsSuccess(_fileStorageSystem->Load(id, metadata, data));
}

bool SyncCloudSystem::Load(const std::string& id, CloudMetadataPtr& metadata) {
    metadata.reset();
    if (_fileStorageSystem == nullptr || !CloudFileUtils::IsSafeName(id)) {
        return false;
    }
    return ResultCodeUtils::IsSuccess(_fileStorageSystem->Load(id, metadata));
}

void SyncCloudSystem::Delete(const std::string& id, SyncResponse callback) {
    if (RefuseId(id, callback)) {
        return;
    }
    if (_fileStorageSystem) {
        _fileStorageSystem->Delete(id);
    }
    if (_uploadSystem) {
        _uploadSystem->ForgetRetry(id);
    }
    if (HeldBack() || _deleteSystem == nullptr) {
        Report(callback, ResultCode::Success, {id});
        return;
    }
    _deleteSystem->DeleteId(id, std::move(callback));
}

bool SyncCloudSystem::GetConflict(const std::string& id, CloudMetadataPtr& localMetadata, Bytes& localData,
                                  CloudMetadataPtr& cloudMetadata, Bytes& cloudData) {
    if (_fileStorageSystem == nullptr || !CloudFileUtils::IsSafeName(id)) {
        localMetadata.reset();
        cloudMetadata.reset();
        localData.clear();
        cloudData.clear();
        return false;
    }
    return _fileStorageSystem->GetConflict(id, localMetadata, localData, cloudMetadata, cloudData);
}

bool SyncCloudSystem::HasConflict(const std::string& id) {
    return _fileStorageSystem && _fileStorageSystem->HasConflict(id);
}

void SyncCloudSystem::ResolveWithLocal(const std::string& id, SyncResponse resolveCallback) {
    if (RefuseId(id, resolveCallback) || _fileStorageSystem == nullptr) {
        return;
    }
    const bool flagged = _fileStorageSystem->HasConflictedFlag(id);
    _fileStorageSystem->ResolveLocal(id);
    if (_uploadSystem) {
        _uploadSystem->MarkForRetry(id);
    }
    if (HeldBack()) {
        Report(resolveCallback, ResultCode::Success, {id});
        return;
    }
    if (flagged) {
        _resolveSystem->ResolveId(id, std::move(resolveCallback));
    } else {
        _uploadSystem->UploadId(id, std::move(resolveCallback));
    }
}

void SyncCloudSystem::ResolveWithCloud(const std::string& id, SyncResponse resolveCallback) {
    if (RefuseId(id, resolveCallback) || _fileStorageSystem == nullptr) {
        return;
    }
    const bool flagged = _fileStorageSystem->HasConflictedFlag(id);
    const bool heldBack = HeldBack();
    const LocalCacheData* cache = _fileStorageSystem->LocalCache();
    const std::optional<std::string> recordTag = cache ? cache->GetRecordTag(id) : std::nullopt;
    if (recordTag) {
        if (auto* preferences = _service->GetComponentData<CloudPreferences>()) {
            preferences->SetChangeTag(id, *recordTag);
        }
    }
    _fileStorageSystem->ResolveWithCloud(id);
    // The local change was given up for the cloud copy: nothing of it is owed to the cloud.
    if (_uploadSystem) {
        _uploadSystem->ForgetRetry(id);
    }
    if (flagged && !heldBack) {
        _resolveSystem->ResolveId(id, std::move(resolveCallback));
        return;
    }
    Report(resolveCallback, ResultCode::Success, {id});
}

void SyncCloudSystem::ResolveWithMerge(const std::string& id, CloudMetadataPtr metadata, const Bytes& data,
                                       SyncResponse resolveCallback) {
    if (RefuseId(id, resolveCallback) || _fileStorageSystem == nullptr) {
        return;
    }
    const bool heldBack = HeldBack();
    const bool flagged = _fileStorageSystem->HasConflictedFlag(id);
    _fileStorageSystem->RemoveIdFromCache(id);
    if (!_fileStorageSystem->ResolveMerge(id, metadata.get(), data)) {
        Report(resolveCallback, ResultCode::Failure, {id});
        return;
    }
    if (_uploadSystem) {
        _uploadSystem->MarkForRetry(id);
    }
    if (heldBack) {
        Report(resolveCallback, ResultCode::Success, {id});
        return;
    }
    if (flagged) {
        _resolveSystem->ResolveId(id, std::move(resolveCallback));
    } else {
        _uploadSystem->UploadId(id, std::move(resolveCallback));
    }
}

std::vector<std::string> SyncCloudSystem::GetIds() {
    const LocalStorageData* local = _fileStorageSystem ? _fileStorageSystem->LocalStorage() : nullptr;
    return local ? local->GetIds() : std::vector<std::string>();
}

std::vector<std::string> SyncCloudSystem::GetConflictIds() {
    std::vector<std::string> ids;
    const LocalCacheData* cache = _fileStorageSystem ? _fileStorageSystem->LocalCache() : nullptr;
    for (const std::string& id : GetIds()) {
        if (cache && cache->ContainsId(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

void SyncCloudSystem::OnConflicted(const CloudResponseData& responseData) {
    const std::string id = responseData.FirstFileDataId();
    if (!CloudFileUtils::IsSafeName(id) || _fileStorageSystem == nullptr) {
        D::Error("Cloud conflict reported for an id that cannot be a file name; ignored:", id);
        return;
    }
    if (!_fileStorageSystem->IsValidFile(responseData.FirstFileDataPath()) ||
        !_fileStorageSystem->CopyAndAddFileToCache(id, responseData.FirstFileDataPath(), true)) {
        D::Error("Cloud conflict reported without a readable cloud copy; ignored:", id);
        return;
    }
    if (LocalCacheData* cache = _fileStorageSystem->LocalCache()) {
        cache->SetRecordTag(id, responseData.FirstFileDataChangeTag());
    }
    RaiseConflict(id);
}

} // namespace kestrel
