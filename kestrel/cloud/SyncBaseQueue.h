#pragma once
// Base of the four sync queues. Work comes in batches of file ids, each with
// one callback; the ids of the first batch go to the provider one at a time,
// and when the last has been answered the batch's callback hears one result.
// Every batch's callback is called exactly once: when it finishes, or with
// Failure in the frame after the queue was reset before it did.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kestrel/cloud/ISystem.h"
#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

class CloudService;
class IBaseCloud;
class SyncCloudSystem;

class SyncBaseQueue : public IInitialiseSystem, public IRequestExecuteSystem {
public:
    explicit SyncBaseQueue(CloudService* service);

    void Initialise() override;
    void Reset() override;
    void RequestExecute() override { ConsumeQueueItem(); }

    // nullopt reports Failure, an empty list Success, both at once.
    void AddIds(const std::optional<std::vector<std::string>>& ids, SyncResponse callback);
    void AddId(const std::string& id, SyncResponse callback);
    bool ConsumeQueueItem();
    void OnQueueOperationTerminated(const std::string& id, ResultCode result);

    int QueueCount() const { return static_cast<int>(_requestIdsList.size()); }
    bool IsExecuting() const { return _isExecuting; }

protected:
    virtual void OnQueueOperation(const std::string& id) {}
    // Ends the id with a code, unless the queue was reset since it was made.
    std::function<void(ResultCode)> Terminator(const std::string& id);
    bool IsCurrent(unsigned generation) const { return generation == _generation; }
    // Answers dropped work with Failure, once, after the reset it was dropped by.
    void AnswerLater(std::vector<SyncResponse> callbacks);
    unsigned Generation() const { return _generation; }

    CloudService* _service;
    SyncCloudSystem* _syncCloudSystem;
    IBaseCloud* _baseCloud = nullptr;
    bool _isExecuting = false;

private:
    void CleanUpCurrentList(ResultCode result);

    std::vector<std::vector<std::string>> _requestIdsList;
    std::vector<SyncResponse> _callbackList;
    std::vector<int> _successIdsIndices;
    std::vector<int> _conflictsIdsIndices;
    int _innerListIndex = 0;
    unsigned _generation = 0;
};

} // namespace kestrel
