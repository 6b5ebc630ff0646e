#pragma once
// The simulated provider: the cloud copy of an id is the file <id>_cloudCopy in
// the account folder; answers come after 0.1 to 0.2 s of game time, and fail or
// conflict at random with the configured probabilities.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kestrel/cloud/BaseCloudSystem.h"
#include "kestrel/cloud/CloudFileUtils.h"

namespace kestrel {

class CloudFileSystem;
class EditorConfig;

enum class CloudOperationType { Commit = 0, Fetch = 1, Delete = 2, Resolve = 3, FetchAll = 4 };

class EditorBaseCloudSystem : public BaseCloudSystem, public IInitialiseSystem, public IExecuteSystem {
public:
    static constexpr const char* CLOUD_COPY_EXTENSION = "_cloudCopy";
    static constexpr const char* CONFLICT_COPY_EXTENSION = "_conflictCopy";

    struct CloudOperation {
        float currentTime = 0.0f;
        float targetTime = 0.0f;
        CloudFileData data;
        CloudOperationType operation = CloudOperationType::Commit;
        ResponseDelegate callback;
    };

    using BaseCloudSystem::BaseCloudSystem;

    std::string Name() const override { return "EditorCloudSystem"; }
    void Initialise() override;
    void Execute() override;
    void Reset() override { _fakeOperations.clear(); }

    void SetDataFunction(std::function<Bytes()> generator) { _dataGenerator = std::move(generator); }
    void SetFailProbabilty(float fail);
    void SetConflictProbabilty(float conflict);

    // The file's last write time in UTC as "dd-MM-yyyy HH:mm:ss"; empty when it has none.
    static std::string GenerateServerTokenFromFile(const std::string& path);
    std::string CloudCopyPath(const std::string& id) const;
    std::size_t PendingCount() const { return _fakeOperations.size(); }

protected:
    void PerformFetch(const CloudFileData& data, ResponseDelegate callback) override;
    void PerformCommit(const CloudFileData& data, ResponseDelegate callback) override;
    void PerformDelete(const CloudFileData& data, ResponseDelegate callback) override;
    void PerformResolve(const CloudFileData& data, ResponseDelegate callback) override;
    void PerformFetchAllIds(const CloudFileData& data, ResponseDelegate callback) override;

private:
    void AddOperation(const CloudFileData& data, CloudOperationType type, ResponseDelegate callback);
    void Handle(CloudOperation& operation);
    void HandleCommit(CloudOperation& operation);
    void HandleFetch(CloudOperation& operation);
    void HandleDelete(CloudOperation& operation);
    void HandleResolve(CloudOperation& operation);
    void HandleFetchAll(CloudOperation& operation);
    // Answers the operation with Failure, then reports a conflicting version of the id.
    void SimulateConflict(CloudOperation& operation);
    void Answer(CloudOperation& operation, ResultCode code, const CloudResponseData& data);
    bool HasFailedRandomly() const;
    bool HasConflictRandomly() const;
    // A drawn failure or conflict stands in for the operation's answer; true when it did.
    bool FailRandomly(CloudOperation& operation);
    bool ConflictRandomly(CloudOperation& operation);
    std::string AccountFolder() const;

    std::map<std::string, CloudOperation> _fakeOperations;
    CloudFileSystem* _fileSystem = nullptr;
    float _minTime = 0.1f;
    float _maxTime = 0.2f;
    std::function<Bytes()> _dataGenerator;
    EditorConfig* _editorConfig = nullptr;
    std::vector<std::string> operationToRemove;
};

} // namespace kestrel
