#pragma once
// Base of every cloud provider. The public operations refuse a second request
// for a file id still in flight, record the request and hand it to the
// platform's Perform operation; the platform answers through the reply
// handlers, which forget the request and call back, exactly once per request.
//
// Answers must be delivered on the main thread. A reply handler called from
// another thread does not touch any state: it hands the answer to the cloud
// service, which delivers it on the main thread in its next frame.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "kestrel/cloud/IBaseCloud.h"
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class CloudService;

class BaseCloudSystem : public virtual ISystem, public IBaseCloud {
public:
    using PlatformOperation = std::function<void(const CloudFileData&, ResponseDelegate)>;

    explicit BaseCloudSystem(CloudService* service) : _cloudService(service) {}

    std::string Name() const override { return "BaseCloudSystem"; }
    engine::Event<const CloudResponseData&>& conflictAction() override { return _conflictAction; }
    void Fetch(const CloudFileData& data, ResponseDelegate callback) override;
    void Delete(const CloudFileData& data, ResponseDelegate callback) override;
    void Commit(const CloudFileData& data, ResponseDelegate callback) override;
    void Resolve(const CloudFileData& data, ResponseDelegate callback) override;
    void FetchAllIds(ResponseDelegate callback) override;

    void OnInternalCommited(const ResponseDelegate& callback, ResultCode code, const CloudResponseData& data);
    void OnInternalFetched(const ResponseDelegate& callback, ResultCode code, const CloudResponseData& data);
    void OnInternalDeleted(const ResponseDelegate& callback, ResultCode code, const CloudResponseData& data);
    void OnInternalResolved(const ResponseDelegate& callback, ResultCode code, const CloudResponseData& data);
    void OnInternalFetchedAllIds(const ResponseDelegate& callback, ResultCode code, const CloudResponseData& data);
    void OnInternalConflicted(ResultCode code, const CloudResponseData& data);

    void RemoveRequest(const std::string& id);

    std::string EditorTestConflictSaveSlotPath(const std::string& slotId) const;
    bool EditorContainsConflictSaveSlots(const std::string& slotId) const;

    void Reset() override = 0;

protected:
    virtual void PerformFetch(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void PerformCommit(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void PerformDelete(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void PerformResolve(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void PerformFetchAllIds(const CloudFileData& data, ResponseDelegate callback) = 0;
    virtual void PerformOperation(const CloudFileData& data, const PlatformOperation& platformOperation,
                                  ResponseDelegate callback);

    // True when called off the main thread: the reply was handed to the service instead.
    bool DeferToMainThread(std::function<void()> reply);

    CloudService* _cloudService;

private:
    engine::Event<const CloudResponseData&> _conflictAction;
};

} // namespace kestrel
