#include "kestrel/quorvia/QuorviaSystem.h"

#include "kestrel/cloud/BaseCloudConfig.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudFileSystem.h"
#include "kestrel/cloud/CloudService.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"

namespace kestrel {

namespace {

quorvia::IBlobStoreApi& BlobStore() { return quorvia::QuorviaGamesSdk::Instance().BlobStoreApi(); }

quorvia::BlobContainer::Bytes ToPlatformBytes(const Bytes& bytes) {
    return quorvia::BlobContainer::Bytes(bytes.begin(), bytes.end());
}

Bytes FromPlatformBytes(const quorvia::BlobContainer::Bytes& bytes) { return Bytes(bytes.begin(), bytes.end()); }

} // namespace

void QuorviaSystem::Initialise() {
    cloudFileSystem = _cloudService ? _cloudService->GetSystem<CloudFileSystem>() : nullptr;
    if (CloudConfig* config = _cloudService ? _cloudService->GetCloudConfig() : nullptr) {
        // The change tag never changes, so the framework must judge copies by device and time.
        config->SetUseSafeCommit(false);
        config->SetCheckDeviceUniqueId(true);
    }
}

void QuorviaSystem::Reset() {
    std::lock_guard<std::mutex> lock(_queueLock);
    eventQueue.clear();
    ++_epoch;
}

unsigned QuorviaSystem::CurrentEpoch() const {
    std::lock_guard<std::mutex> lock(_queueLock);
    return _epoch;
}

std::size_t QuorviaSystem::QueuedEventCount() const {
    std::lock_guard<std::mutex> lock(_queueLock);
    return eventQueue.size();
}

void QuorviaSystem::Enqueue(EventToDispatchMainThread event) {
    std::lock_guard<std::mutex> lock(_queueLock);
    if (event.epoch != _epoch) {
        return;  // made for the account before a reset
    }
    eventQueue.push_back(std::move(event));
}

void QuorviaSystem::Execute() {
    for (;;) {
        EventToDispatchMainThread event;
        {
            std::lock_guard<std::mutex> lock(_queueLock);
            if (eventQueue.empty()) {
                return;
            }
            event = std::move(eventQueue.front());
            eventQueue.pop_front();
        }
        if (event.internalOperation) {
            event.internalOperation(event.callback, event.resultCode, event.responseData);
        }
        if (event.internalConflictOperation) {
            event.internalConflictOperation(event.resultCode, event.responseData);
        }
    }
}

InternalOperationDelegate QuorviaSystem::Internal(void (BaseCloudSystem::*handler)(const ResponseDelegate&, ResultCode,
                                                                                    const CloudResponseData&)) {
    return [this, handler](const ResponseDelegate& callback, ResultCode code, const CloudResponseData& data) {
        (this->*handler)(callback, code, data);
    };
}

CloudResponseData QuorviaSystem::CreateResponseData(const std::optional<std::string>& slotId, int errorCode,
                                                    const std::optional<std::string>& errorMessage) {
    CloudResponseData response;
    if (slotId) {
        response.AddFileMetaData(CloudFileData(*slotId));
    }
    response.platformResultCode = errorCode;
    response.errorMessage = errorMessage.value_or(std::string());
    return response;
}

EventToDispatchMainThread QuorviaSystem::BuildEventToDispatch(ResponseDelegate callback, ResultCode resultCode) {
    EventToDispatchMainThread event;
    event.callback = std::move(callback);
    event.resultCode = resultCode;
    return event;
}

int QuorviaSystem::QuorviaErrorCodeToInt(const std::optional<quorvia::QuorviaError>& error) {
    return error ? error->code : 0;
}

std::optional<std::string> QuorviaSystem::QuorviaErrorMessage(const std::optional<quorvia::QuorviaError>& error) {
    return error ? error->message : std::nullopt;
}

ResultCode QuorviaSystem::QuorviaErrorToResultCode(const std::optional<quorvia::QuorviaError>& error) {
    return error ? ResultCode::Failure : ResultCode::Success;
}

void QuorviaSystem::PerformCommit(const CloudFileData& data, ResponseDelegate callback) {
    CommitFile(data, std::move(callback), Internal(&BaseCloudSystem::OnInternalCommited));
}

void QuorviaSystem::EnqueueUnreadableLocalFile(const CloudFileData& data, ResponseDelegate callback,
                                               InternalOperationDelegate internal, unsigned epoch) {
    EventToDispatchMainThread event = BuildEventToDispatch(std::move(callback), ResultCode::Failure);
    event.internalOperation = std::move(internal);
    event.responseData =
        CreateResponseData(data.Id, DiskAccess, "Cannot find SlotId=" + data.Id + " in path=" + data.Filepath);
    event.epoch = epoch;
    Enqueue(std::move(event));
}

void QuorviaSystem::CommitFile(const CloudFileData& data, ResponseDelegate callback,
                               InternalOperationDelegate internal) {
    const unsigned epoch = CurrentEpoch();
    Bytes bytes;
    if (data.Filepath.empty() || !CloudFileUtils::FileReadBytes(data.Filepath, bytes)) {
        EnqueueUnreadableLocalFile(data, std::move(callback), std::move(internal), epoch);
        return;
    }
    std::weak_ptr<int> alive = _lifetime;
    BlobStore()
        .WritePlayerBlob(data.Id, quorvia::BlobContainer(ToPlatformBytes(bytes)))
        .Then([this, alive, data, callback, internal, epoch](const quorvia::QuorviaResult<quorvia::WritePlayerBlobResult>& result) {
            if (alive.expired()) {
                return;
            }
            const auto& error = result.Error();
            EventToDispatchMainThread event = BuildEventToDispatch(callback, QuorviaErrorToResultCode(error));
            event.internalOperation = internal;
            event.responseData = CreateResponseData(data.Id, QuorviaErrorCodeToInt(error), QuorviaErrorMessage(error));
            if (!error) {
                event.responseData.Filedata()[0] = CloudFileData(data.Id, data.Filepath, ChangeTag);
            }
            event.epoch = epoch;
            Enqueue(std::move(event));
            if (result.Data() && result.Data()->Conflict()) {
                ReportConflict(data.Id, *result.Data()->Conflict(), callback, error, epoch);
            }
        });
}

void QuorviaSystem::PerformFetch(const CloudFileData& data, ResponseDelegate callback) {
    const unsigned epoch = CurrentEpoch();
    std::weak_ptr<int> alive = _lifetime;
    BlobStore().ReadPlayerBlob(data.Id).Then(
        [this, alive, data, callback, epoch](const quorvia::QuorviaResult<quorvia::ReadPlayerBlobResult>& result) {
            if (alive.expired()) {
                return;
            }
            const auto& error = result.Error();
            const int code = QuorviaErrorCodeToInt(error);
            EventToDispatchMainThread event = BuildEventToDispatch(callback, QuorviaErrorToResultCode(error));
            event.internalOperation = Internal(&BaseCloudSystem::OnInternalFetched);
            event.responseData = CreateResponseData(data.Id, code, QuorviaErrorMessage(error));
            event.epoch = epoch;
            const quorvia::BlobContainer* container =
                result.Data() && result.Data()->BlobContainer() ? &*result.Data()->BlobContainer() : nullptr;
            if (code == 0 && container && container->Blob()) {
                std::string cachePath;
                if (cloudFileSystem &&
                    cloudFileSystem->WriteDataToTempCachePath(data.Id, FromPlatformBytes(*container->Blob()), cachePath)) {
                    event.responseData.Filedata()[0] = CloudFileData(data.Id, cachePath, ChangeTag);
                } else {
                    event.resultCode = ResultCode::Failure;
                }
            } else if (code == 0 || code == BlobNameNotFound) {
                event.resultCode = ResultCode::FailureItemNotInCloud;
            } else if (code == BlobNameInvalid) {
                event.resultCode = ResultCode::FailureSlotIdNameInvalid;
            } else if (code == BlobSizeLimitExceeded) {
                event.resultCode = ResultCode::FailureSlotSizeExceeded;
            } else {
                event.resultCode = ResultCode::Failure;
                event.responseData.errorMessage = "QuorviaResult<ReadPlayerBlobResult>";
            }
            Enqueue(std::move(event));
            if (result.Data() && result.Data()->Conflict()) {
                ReportConflict(data.Id, *result.Data()->Conflict(), callback, error, epoch);
            }
        });
}

void QuorviaSystem::PerformDelete(const CloudFileData& data, ResponseDelegate callback) {
    const unsigned epoch = CurrentEpoch();
    std::weak_ptr<int> alive = _lifetime;
    BlobStore().DeletePlayerBlob(data.Id).Then(
        [this, alive, data, callback, epoch](const quorvia::QuorviaResult<quorvia::DeletePlayerBlobResult>& result) {
            if (alive.expired()) {
                return;
            }
            const auto& error = result.Error();
            EventToDispatchMainThread event = BuildEventToDispatch(callback, QuorviaErrorToResultCode(error));
            event.internalOperation = Internal(&BaseCloudSystem::OnInternalDeleted);
            event.responseData = CreateResponseData(data.Id, QuorviaErrorCodeToInt(error), QuorviaErrorMessage(error));
            event.epoch = epoch;
            const bool conflicted = result.Data() && result.Data()->Conflict();
            // Another device wrote what this one deletes: settling it here would throw that
            // write away unseen, so the delete is reported as a conflict for the player to judge.
            if (conflicted) {
                event.resultCode = ResultCode::SuccessWithConflict;
            }
            Enqueue(std::move(event));
            if (conflicted) {
                ReportConflict(data.Id, *result.Data()->Conflict(), callback, error, epoch);
            }
        });
}

void QuorviaSystem::PerformResolve(const CloudFileData& data, ResponseDelegate callback) {
    ResolveFile(data, std::move(callback), nullptr, CurrentEpoch());
}

void QuorviaSystem::ResolveFile(const CloudFileData& data, ResponseDelegate callback,
                                InternalOperationDelegate internal, unsigned epoch) {
    if (!internal) {
        internal = Internal(&BaseCloudSystem::OnInternalResolved);
    }
    std::weak_ptr<int> alive = _lifetime;
    BlobStore()
        .ResolveConflict(data.Id, quorvia::ConflictResolution::KeepLocal)
        .Then([this, alive, data, callback, internal, epoch](const quorvia::QuorviaResult<>& result) {
            if (alive.expired()) {
                return;
            }
            const auto& error = result.Error();
            if (!error && !data.Filepath.empty()) {
                UploadChosenCopy(data, callback, internal, epoch);
                return;
            }
            EventToDispatchMainThread event = BuildEventToDispatch(callback, QuorviaErrorToResultCode(error));
            event.internalOperation = internal;
            event.responseData = CreateResponseData(data.Id, QuorviaErrorCodeToInt(error), QuorviaErrorMessage(error));
            event.epoch = epoch;
            Enqueue(std::move(event));
        });
}

// Keeping the local side stores the copy this device had pending, not the one the
// player chose; the framework has put the chosen copy in the local file, so that
// file is written over it.
void QuorviaSystem::UploadChosenCopy(const CloudFileData& data, ResponseDelegate callback,
                                     InternalOperationDelegate internal, unsigned epoch) {
    Bytes bytes;
    if (!CloudFileUtils::FileReadBytes(data.Filepath, bytes)) {
        EnqueueUnreadableLocalFile(data, std::move(callback), std::move(internal), epoch);
        return;
    }
    std::weak_ptr<int> alive = _lifetime;
    BlobStore()
        .WritePlayerBlob(data.Id, quorvia::BlobContainer(ToPlatformBytes(bytes)))
        .Then([this, alive, data, callback, internal, epoch](const quorvia::QuorviaResult<quorvia::WritePlayerBlobResult>& result) {
            if (alive.expired()) {
                return;
            }
            const auto& error = result.Error();
            const bool conflicted = result.Data() && result.Data()->Conflict();
            EventToDispatchMainThread event = BuildEventToDispatch(callback, QuorviaErrorToResultCode(error));
            event.internalOperation = internal;
            event.responseData = CreateResponseData(data.Id, QuorviaErrorCodeToInt(error), QuorviaErrorMessage(error));
            if (!error && !conflicted) {
                event.responseData.Filedata()[0] = CloudFileData(data.Id, data.Filepath, ChangeTag);
            }
            if (conflicted) {
                event.resultCode = ResultCode::Failure;  // yet another write came in meanwhile
            }
            event.epoch = epoch;
            Enqueue(std::move(event));
            if (conflicted) {
                ReportConflict(data.Id, *result.Data()->Conflict(), callback, error, epoch);
            }
        });
}

void QuorviaSystem::PerformFetchAllIds(const CloudFileData& data, ResponseDelegate callback) {
    const unsigned epoch = CurrentEpoch();
    std::weak_ptr<int> alive = _lifetime;
    BlobStore().GetPlayerBlobs().Then(
        [this, alive, callback, epoch](const quorvia::QuorviaResult<std::vector<std::string>>& result) {
            if (alive.expired()) {
                return;
            }
            const auto& error = result.Error();
            EventToDispatchMainThread event = BuildEventToDispatch(callback, QuorviaErrorToResultCode(error));
            event.internalOperation = Internal(&BaseCloudSystem::OnInternalFetchedAllIds);
            event.responseData = CreateResponseData(std::nullopt, QuorviaErrorCodeToInt(error), QuorviaErrorMessage(error));
            if (!error && result.Data()) {
                for (const std::string& name : *result.Data()) {
                    event.responseData.AddFileMetaData(name, std::string(), ChangeTag);
                }
            }
            event.epoch = epoch;
            Enqueue(std::move(event));
        });
}

void QuorviaSystem::ReportConflict(const std::string& slotId, const quorvia::Conflict& conflict,
                                   ResponseDelegate callback, const std::optional<quorvia::QuorviaError>& error,
                                   unsigned epoch) {
    const quorvia::BlobContainer::Bytes* bytes = nullptr;
    if (conflict.Remote() && conflict.Remote()->Blob()) {
        bytes = &*conflict.Remote()->Blob();
    } else if (conflict.Local() && conflict.Local()->Blob()) {
        bytes = &*conflict.Local()->Blob();
    }
    std::string cachePath;
    if (bytes == nullptr || cloudFileSystem == nullptr ||
        !cloudFileSystem->WriteDataToTempCachePath(slotId, FromPlatformBytes(*bytes), cachePath)) {
        return;
    }
    EventToDispatchMainThread event = BuildEventToDispatch(std::move(callback), ResultCode::SuccessWithConflict);
    event.internalConflictOperation = [this](ResultCode code, const CloudResponseData& data) {
        OnInternalConflicted(code, data);
    };
    event.responseData = CloudResponseData(slotId, cachePath);
    event.responseData.platformResultCode = QuorviaErrorCodeToInt(error);
    event.epoch = epoch;
    Enqueue(std::move(event));
}

} // namespace kestrel
