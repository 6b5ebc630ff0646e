#include "kestrel/cloud/BaseCloudSystem.h"

#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/PathData.h"
#include "kestrel/cloud/Requests.h"

namespace kestrel {

void BaseCloudSystem::Fetch(const CloudFileData& data, ResponseDelegate callback) {
    PerformOperation(data, [this](const CloudFileData& d, ResponseDelegate c) { PerformFetch(d, std::move(c)); },
                     std::move(callback));
}

void BaseCloudSystem::Delete(const CloudFileData& data, ResponseDelegate callback) {
    PerformOperation(data, [this](const CloudFileData& d, ResponseDelegate c) { PerformDelete(d, std::move(c)); },
                     std::move(callback));
}

void BaseCloudSystem::Commit(const CloudFileData& data, ResponseDelegate callback) {
    PerformOperation(data, [this](const CloudFileData& d, ResponseDelegate c) { PerformCommit(d, std::move(c)); },
                     std::move(callback));
}

void BaseCloudSystem::Resolve(const CloudFileData& data, ResponseDelegate callback) {
    PerformOperation(data, [this](const CloudFileData& d, ResponseDelegate c) { PerformResolve(d, std::move(c)); },
                     std::move(callback));
}

void BaseCloudSystem::FetchAllIds(ResponseDelegate callback) {
    PerformOperation(CloudFileData::CreateFetchAllIds(),
                     [this](const CloudFileData& d, ResponseDelegate c) { PerformFetchAllIds(d, std::move(c)); },
                     std::move(callback));
}

void BaseCloudSystem::PerformOperation(const CloudFileData& data, const PlatformOperation& platformOperation,
                                       ResponseDelegate callback) {
    Requests* requests = _cloudService ? _cloudService->GetComponentData<Requests>() : nullptr;
    if (requests && requests->HasRequest(data.Id)) {
        if (callback) {
            callback(ResultCode::Failure, CloudResponseData(data.Id));
        }
        return;
    }
    if (requests) {
        requests->Add(data);
    }
    platformOperation(data, std::move(callback));
}

bool BaseCloudSystem::DeferToMainThread(std::function<void()> reply) {
    if (_cloudService == nullptr || _cloudService->IsMainThread()) {
        return false;
    }
    _cloudService->PostToMainThread(std::move(reply));
    return true;
}

void BaseCloudSystem::OnInternalCommited(const ResponseDelegate& callback, ResultCode code,
                                         const CloudResponseData& data) {
    if (DeferToMainThread([this, callback, code, data] { OnInternalCommited(callback, code, data); })) {
        return;
    }
    RemoveRequest(data.FirstFileDataId());
    if (callback) {
        callback(code, data);
    }
}

void BaseCloudSystem::OnInternalFetched(const ResponseDelegate& callback, ResultCode code,
                                        const CloudResponseData& data) {
    if (DeferToMainThread([this, callback, code, data] { OnInternalFetched(callback, code, data); })) {
        return;
    }
    // The id still counts as in flight while its fetch is judged.
    if (callback) {
        callback(code, data);
    }
    RemoveRequest(data.FirstFileDataId());
}

void BaseCloudSystem::OnInternalDeleted(const ResponseDelegate& callback, ResultCode code,
                                        const CloudResponseData& data) {
    if (DeferToMainThread([this, callback, code, data] { OnInternalDeleted(callback, code, data); })) {
        return;
    }
    RemoveRequest(data.FirstFileDataId());
    if (callback) {
        callback(code, data);
    }
}

void BaseCloudSystem::OnInternalResolved(const ResponseDelegate& callback, ResultCode code,
                                         const CloudResponseData& data) {
    if (DeferToMainThread([this, callback, code, data] { OnInternalResolved(callback, code, data); })) {
        return;
    }
    RemoveRequest(data.FirstFileDataId());
    if (callback) {
        callback(code, data);
    }
}

void BaseCloudSystem::OnInternalFetchedAllIds(const ResponseDelegate& callback, ResultCode code,
                                              const CloudResponseData& data) {
    if (DeferToMainThread([this, callback, code, data] { OnInternalFetchedAllIds(callback, code, data); })) {
        return;
    }
    RemoveRequest(CloudConstant::CLOUD_SPECIAL_FETCH_ALL_KEY);
    if (callback) {
        callback(code, data);
    }
}

void BaseCloudSystem::OnInternalConflicted(ResultCode code, const CloudResponseData& data) {
    if (DeferToMainThread([this, code, data] { OnInternalConflicted(code, data); })) {
        return;
    }
    if (_conflictAction.HasListeners()) {
        _conflictAction.Invoke(data);
    }
}

void BaseCloudSystem::RemoveRequest(const std::string& id) {
    if (Requests* requests = _cloudService ? _cloudService->GetComponentData<Requests>() : nullptr) {
        requests->Remove(id);
    }
}

std::string BaseCloudSystem::EditorTestConflictSaveSlotPath(const std::string& slotId) const {
    const PathData* paths = _cloudService ? _cloudService->GetComponentData<PathData>() : nullptr;
    const CloudConfig* config = _cloudService ? _cloudService->GetCloudConfig() : nullptr;
    const std::string extension = config ? config->SaveFileExtension : std::string("sav");
    return CloudFileUtils::Combine(paths ? paths->EditorConflictFolderPath() : std::string(),
                                   slotId + "." + extension);
}

bool BaseCloudSystem::EditorContainsConflictSaveSlots(const std::string& slotId) const {
    return CloudFileUtils::FileExist(EditorTestConflictSaveSlotPath(slotId));
}

} // namespace kestrel
