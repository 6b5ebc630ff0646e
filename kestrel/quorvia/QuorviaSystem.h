#pragma once
// The cloud provider over the platform's blob store: one blob per save id.
// Platform answers become events in a locked queue; Execute delivers them on the
// main thread in the order they arrived. Each request carries the epoch of the
// account it was made for, and Reset starts a new epoch, so an answer that
// belongs to the account before a reset is dropped instead of reaching the new one.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/quorvia/EventToDispatchMainThread.h"
#include "quorvia-sdk/QuorviaError.h"
#include "quorvia-sdk/blobstore/Conflict.h"

namespace kestrel {

class CloudFileSystem;

class QuorviaSystem : public BaseCloudSystem, public IInitialiseSystem, public IExecuteSystem {
public:
    static constexpr const char* ChangeTag = "QuorviaChangeTag";
    static constexpr int DiskAccess = -5;
    static constexpr int BlobNameNotFound = -1001;
    static constexpr int BlobSizeLimitExceeded = -1003;
    static constexpr int BlobNameInvalid = -1004;

    using BaseCloudSystem::BaseCloudSystem;

    std::string Name() const override { return "Quorvia"; }
    void Initialise() override;
    void Execute() override;
    void Reset() override;

    std::size_t QueuedEventCount() const;

    static CloudResponseData CreateResponseData(const std::optional<std::string>& slotId, int errorCode,
                                                const std::optional<std::string>& errorMessage);
    static EventToDispatchMainThread BuildEventToDispatch(ResponseDelegate callback, ResultCode resultCode);
    static int QuorviaErrorCodeToInt(const std::optional<quorvia::QuorviaError>& error);
    static std::optional<std::string> QuorviaErrorMessage(const std::optional<quorvia::QuorviaError>& error);
    static ResultCode QuorviaErrorToResultCode(const std::optional<quorvia::QuorviaError>& error);
    static std::string GetChangeTag() { return ChangeTag; }

protected:
    void PerformFetch(const CloudFileData& data, ResponseDelegate callback) override;
    void PerformCommit(const CloudFileData& data, ResponseDelegate callback) override;
    void PerformDelete(const CloudFileData& data, ResponseDelegate callback) override;
    void PerformResolve(const CloudFileData& data, ResponseDelegate callback) override;
    void PerformFetchAllIds(const CloudFileData& data, ResponseDelegate callback) override;

private:
    void CommitFile(const CloudFileData& data, ResponseDelegate callback, InternalOperationDelegate internal);
    // The answer to an upload whose local file cannot be read.
    void EnqueueUnreadableLocalFile(const CloudFileData& data, ResponseDelegate callback,
                                    InternalOperationDelegate internal, unsigned epoch);
    void ResolveFile(const CloudFileData& data, ResponseDelegate callback, InternalOperationDelegate internal,
                 unsigned epoch);
    void UploadChosenCopy(const CloudFileData& data, ResponseDelegate callback, InternalOperationDelegate internal,
                          unsigned epoch);
    void ReportConflict(const std::string& slotId, const quorvia::Conflict& conflict, ResponseDelegate callback,
                        const std::optional<quorvia::QuorviaError>& error, unsigned epoch);
    void Enqueue(EventToDispatchMainThread event);
    InternalOperationDelegate Internal(void (BaseCloudSystem::*handler)(const ResponseDelegate&, ResultCode,
                                                                         const CloudResponseData&));
    unsigned CurrentEpoch() const;

    mutable std::mutex _queueLock;
    std::deque<EventToDispatchMainThread> eventQueue;
    unsigned _epoch = 0;
    // Answers hold it weakly: one that arrives after the provider is gone does nothing.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
    CloudFileSystem* cloudFileSystem = nullptr;
};

} // namespace kestrel
