#include "kestrel/cloud/SyncBaseQueue.h"

#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/Requests.h"
#include "kestrel/cloud/SyncCloudSystem.h"

namespace kestrel {

SyncBaseQueue::SyncBaseQueue(CloudService* service)
    : _service(service), _syncCloudSystem(service ? service->GetSystem<SyncCloudSystem>() : nullptr) {}

void SyncBaseQueue::Initialise() { _baseCloud = _service ? _service->GetBaseCloud() : nullptr; }

void SyncBaseQueue::Reset() {
    std::vector<SyncResponse> dropped;
    dropped.swap(_callbackList);
    _requestIdsList.clear();
    _successIdsIndices.clear();
    _conflictsIdsIndices.clear();
    _innerListIndex = 0;
    _isExecuting = false;
    // Answers still on their way belong to the dropped work and are ignored.
    ++_generation;
    AnswerLater(std::move(dropped));
}

void SyncBaseQueue::AnswerLater(std::vector<SyncResponse> callbacks) {
    std::erase_if(callbacks, [](const SyncResponse& callback) { return !callback; });
    if (callbacks.empty()) {
        return;
    }
    // In the service's next frame: a reset is under way, and a caller answered now would
    // meet the framework half emptied.
    auto answer = [callbacks = std::move(callbacks)] {
        for (const SyncResponse& callback : callbacks) {
            callback(ResultCode::Failure, {});
        }
    };
    if (_service) {
        _service->PostToMainThread(std::move(answer));
    } else {
        answer();
    }
}

void SyncBaseQueue::AddIds(const std::optional<std::vector<std::string>>& ids, SyncResponse callback) {
    if (!ids) {
        if (callback) {
            callback(ResultCode::Failure, {});
        }
        return;
    }
    if (ids->empty()) {
        if (callback) {
            callback(ResultCode::Success, {});
        }
        return;
    }
    _requestIdsList.push_back(*ids);
    _callbackList.push_back(std::move(callback));
}

void SyncBaseQueue::AddId(const std::string& id, SyncResponse callback) {
    AddIds(std::vector<std::string>{id}, std::move(callback));
}

bool SyncBaseQueue::ConsumeQueueItem() {
    if (_isExecuting || _requestIdsList.empty()) {
        return false;
    }
    const std::vector<std::string>& batch = _requestIdsList.front();
    if (batch.empty() || _innerListIndex >= static_cast<int>(batch.size())) {
        return false;
    }
    const std::string id = batch[static_cast<std::size_t>(_innerListIndex)];
    const Requests* requests = _service ? _service->GetComponentData<Requests>() : nullptr;
    if (requests && requests->HasRequest(id)) {
        return false;
    }
    _isExecuting = true;
    OnQueueOperation(id);
    return true;
}

std::function<void(ResultCode)> SyncBaseQueue::Terminator(const std::string& id) {
    return [this, id, generation = _generation](ResultCode code) {
        if (IsCurrent(generation)) {
            OnQueueOperationTerminated(id, code);
        }
    };
}

void SyncBaseQueue::OnQueueOperationTerminated(const std::string& id, ResultCode result) {
    _isExecuting = false;
    if (_requestIdsList.empty() || _innerListIndex >= static_cast<int>(_requestIdsList.front().size())) {
        return;
    }
    if (ResultCodeUtils::IsSuccess(result)) {
        _successIdsIndices.push_back(_innerListIndex);
        if (result == ResultCode::SuccessWithConflict) {
            _conflictsIdsIndices.push_back(_innerListIndex);
        }
    }
    ++_innerListIndex;
    if (_innerListIndex >= static_cast<int>(_requestIdsList.front().size())) {
        CleanUpCurrentList(result);
    }
}

void SyncBaseQueue::CleanUpCurrentList(ResultCode result) {
    const std::vector<std::string>& batch = _requestIdsList.front();
    std::vector<std::string> successIds;
    std::vector<std::string> conflictIds;
    for (int index : _successIdsIndices) {
        successIds.push_back(batch[static_cast<std::size_t>(index)]);
    }
    for (int index : _conflictsIdsIndices) {
        conflictIds.push_back(batch[static_cast<std::size_t>(index)]);
    }
    const bool single = batch.size() == 1;
    // Taken out first: a reset from inside the callback must not call it a second time.
    SyncResponse callback = std::move(_callbackList.front());
    _callbackList.front() = nullptr;
    const unsigned generation = _generation;
    if (callback) {
        const ResultCode reported =
            single ? result : (successIds.empty() ? ResultCode::Failure : ResultCode::Success);
        callback(reported, successIds);
    }
    if (!IsCurrent(generation)) {
        return;
    }
    for (const std::string& id : conflictIds) {
        if (_syncCloudSystem) {
            _syncCloudSystem->RaiseConflict(id);
        }
        if (!IsCurrent(generation)) {
            return;
        }
    }
    // Only now: while the callback and the conflict listeners ran, the batch still counted.
    _requestIdsList.erase(_requestIdsList.begin());
    _callbackList.erase(_callbackList.begin());
    _innerListIndex = 0;
    _successIdsIndices.clear();
    _conflictsIdsIndices.clear();
}

} // namespace kestrel
