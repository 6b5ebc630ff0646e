#include "kestrel/cloud/EditorBaseCloudSystem.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudFileSystem.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/EditorConfig.h"
#include "kestrel/cloud/PathData.h"
#include "kestrel/cloud/SyncFileWriter.h"
#include "kestrel/cloud/CloudMetadata.h"

namespace kestrel {

namespace fs = std::filesystem;

void EditorBaseCloudSystem::Initialise() {
    if (_cloudService) {
        _fileSystem = _cloudService->GetSystem<CloudFileSystem>();
        _editorConfig = dynamic_cast<EditorConfig*>(_cloudService->GetComponentData<BaseCloudConfig>());
    }
}

void EditorBaseCloudSystem::SetFailProbabilty(float fail) {
    if (_editorConfig) {
        _editorConfig->failProbability = fail;
    }
}

void EditorBaseCloudSystem::SetConflictProbabilty(float conflict) {
    if (_editorConfig) {
        _editorConfig->conflictProbability = conflict;
    }
}

std::string EditorBaseCloudSystem::GenerateServerTokenFromFile(const std::string& path) {
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec) {
        return std::string();
    }
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm utc{};
    if (::gmtime_r(&seconds, &utc) == nullptr) {
        return std::string();
    }
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%d-%m-%Y %H:%M:%S", &utc);
    return std::string(buffer, length);
}

std::string EditorBaseCloudSystem::AccountFolder() const {
    const PathData* paths = _cloudService ? _cloudService->GetComponentData<PathData>() : nullptr;
    return paths ? paths->GetPersistentDataPath() : std::string();
}

std::string EditorBaseCloudSystem::CloudCopyPath(const std::string& id) const {
    if (!CloudFileUtils::IsSafeName(id)) {
        return std::string();
    }
    return CloudFileUtils::Combine(AccountFolder(), id + CLOUD_COPY_EXTENSION);
}

void EditorBaseCloudSystem::PerformFetch(const CloudFileData& data, ResponseDelegate callback) {
    AddOperation(data, CloudOperationType::Fetch, std::move(callback));
}
void EditorBaseCloudSystem::PerformCommit(const CloudFileData& data, ResponseDelegate callback) {
    AddOperation(data, CloudOperationType::Commit, std::move(callback));
}
void EditorBaseCloudSystem::PerformDelete(const CloudFileData& data, ResponseDelegate callback) {
    AddOperation(data, CloudOperationType::Delete, std::move(callback));
}
void EditorBaseCloudSystem::PerformResolve(const CloudFileData& data, ResponseDelegate callback) {
    AddOperation(data, CloudOperationType::Resolve, std::move(callback));
}
void EditorBaseCloudSystem::PerformFetchAllIds(const CloudFileData& data, ResponseDelegate callback) {
    AddOperation(data, CloudOperationType::FetchAll, std::move(callback));
}

void EditorBaseCloudSystem::AddOperation(const CloudFileData& data, CloudOperationType type,
                                         ResponseDelegate callback) {
    CloudOperation operation;
    operation.targetTime = engine::Random::Range(_minTime, _maxTime);
    operation.data = data;
    operation.operation = type;
    operation.callback = std::move(callback);
    _fakeOperations[data.Id] = std::move(operation);
}

void EditorBaseCloudSystem::Execute() {
    const float delta = engine::Time::deltaTime();
    std::vector<std::string> due;
    for (auto& [id, operation] : _fakeOperations) {
        operation.currentTime += delta;
        if (operation.currentTime >= operation.targetTime) {
            due.push_back(id);
        }
    }
    // Taken out before answering: an answer may start a new operation for the same id.
    for (const std::string& id : due) {
        const auto it = _fakeOperations.find(id);
        if (it == _fakeOperations.end()) {
            continue;
        }
        CloudOperation operation = std::move(it->second);
        _fakeOperations.erase(it);
        operationToRemove.push_back(id);
        Handle(operation);
    }
    for (const std::string& id : operationToRemove) {
        if (_fakeOperations.find(id) == _fakeOperations.end()) {
            RemoveRequest(id);
        }
    }
    operationToRemove.clear();
}

void EditorBaseCloudSystem::Handle(CloudOperation& operation) {
    switch (operation.operation) {
    case CloudOperationType::Commit: HandleCommit(operation); break;
    case CloudOperationType::Fetch: HandleFetch(operation); break;
    case CloudOperationType::Delete: HandleDelete(operation); break;
    case CloudOperationType::Resolve: HandleResolve(operation); break;
    case CloudOperationType::FetchAll: HandleFetchAll(operation); break;
    }
}

void EditorBaseCloudSystem::Answer(CloudOperation& operation, ResultCode code, const CloudResponseData& data) {
    switch (operation.operation) {
    case CloudOperationType::Commit: OnInternalCommited(operation.callback, code, data); break;
    case CloudOperationType::Fetch: OnInternalFetched(operation.callback, code, data); break;
    case CloudOperationType::Delete: OnInternalDeleted(operation.callback, code, data); break;
    case CloudOperationType::Resolve: OnInternalResolved(operation.callback, code, data); break;
    case CloudOperationType::FetchAll: OnInternalFetchedAllIds(operation.callback, code, data); break;
    }
}

bool EditorBaseCloudSystem::HasFailedRandomly() const {
    return _editorConfig && engine::Random::value() < _editorConfig->failProbability;
}

bool EditorBaseCloudSystem::HasConflictRandomly() const {
    return _editorConfig && engine::Random::value() < _editorConfig->conflictProbability;
}

bool EditorBaseCloudSystem::FailRandomly(CloudOperation& operation) {
    if (!HasFailedRandomly()) {
        return false;
    }
    Answer(operation, ResultCode::Failure, CloudResponseData(operation.data.Id));
    return true;
}

bool EditorBaseCloudSystem::ConflictRandomly(CloudOperation& operation) {
    if (!HasConflictRandomly()) {
        return false;
    }
    SimulateConflict(operation);
    return true;
}

void EditorBaseCloudSystem::HandleCommit(CloudOperation& operation) {
    const std::string& id = operation.data.Id;
    if (FailRandomly(operation) || ConflictRandomly(operation)) {
        return;
    }
    const std::string cloudCopy = CloudCopyPath(id);
    if (cloudCopy.empty() || !CloudFileUtils::FileCopy(operation.data.Filepath, cloudCopy, true)) {
        Answer(operation, ResultCode::Failure, CloudResponseData(id));
        return;
    }
    Answer(operation, ResultCode::Success, CloudResponseData(id, cloudCopy, GenerateServerTokenFromFile(cloudCopy)));
}

void EditorBaseCloudSystem::HandleFetch(CloudOperation& operation) {
    const std::string& id = operation.data.Id;
    if (FailRandomly(operation) || ConflictRandomly(operation)) {
        return;
    }
    const std::string cloudCopy = CloudCopyPath(id);
    if (cloudCopy.empty() || !CloudFileUtils::FileExist(cloudCopy)) {
        Answer(operation, ResultCode::FailureItemNotInCloud, CloudResponseData(id));
        return;
    }
    Answer(operation, ResultCode::Success, CloudResponseData(id, cloudCopy, GenerateServerTokenFromFile(cloudCopy)));
}

void EditorBaseCloudSystem::HandleDelete(CloudOperation& operation) {
    const std::string& id = operation.data.Id;
    if (FailRandomly(operation)) {
        return;
    }
    const std::string cloudCopy = CloudCopyPath(id);
    const bool deleted = !cloudCopy.empty() && CloudFileUtils::FileDelete(cloudCopy);
    Answer(operation, deleted ? ResultCode::Success : ResultCode::Failure, CloudResponseData(id));
}

void EditorBaseCloudSystem::HandleResolve(CloudOperation& operation) {
    const std::string& id = operation.data.Id;
    const std::string cloudCopy = CloudCopyPath(id);
    if (cloudCopy.empty() || !CloudFileUtils::FileCopy(operation.data.Filepath, cloudCopy, true)) {
        Answer(operation, ResultCode::Failure, CloudResponseData(id));
        return;
    }
    Answer(operation, ResultCode::Success, CloudResponseData(id, cloudCopy, GenerateServerTokenFromFile(cloudCopy)));
}

void EditorBaseCloudSystem::HandleFetchAll(CloudOperation& operation) {
    if (FailRandomly(operation)) {
        return;
    }
    CloudResponseData response;
    const std::string suffix = CLOUD_COPY_EXTENSION;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(AccountFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string id = name.substr(0, name.size() - suffix.size());
        const std::string path = CloudFileUtils::Combine(AccountFolder(), name);
        response.AddFileMetaData(id, path, GenerateServerTokenFromFile(path));
    }
    bool anyConflict = false;
    for (const CloudFileData& file : response.Filedata()) {
        if (HasConflictRandomly()) {
            CloudOperation single;
            single.data = file;
            single.operation = CloudOperationType::Fetch;
            anyConflict = true;
            SimulateConflict(single);
        }
    }
    // A conflict stands in for the normal answer; the listing is answered as failed so its caller hears once.
    if (anyConflict) {
        Answer(operation, ResultCode::Failure, CloudResponseData(operation.data.Id));
        return;
    }
    Answer(operation, ResultCode::Success, response);
}

void EditorBaseCloudSystem::SimulateConflict(CloudOperation& operation) {
    const std::string id = operation.data.Id;
    if (operation.callback) {
        Answer(operation, ResultCode::Failure, CloudResponseData(id));
    }
    if (!CloudFileUtils::IsSafeName(id)) {
        return;
    }
    const std::string conflictPath = CloudFileUtils::Combine(AccountFolder(), id + CONFLICT_COPY_EXTENSION);
    bool written = false;
    if (_dataGenerator) {
        CloudMetadataPtr metadata = CloudMetadata::Create();
        const Bytes payload = _dataGenerator();
        written = SyncFileWriter::WriteFile(conflictPath, metadata.get(), &payload);
    } else {
        std::string source = operation.data.Filepath;
        if (source.empty()) {
            source = CloudFileUtils::Combine(AccountFolder(), id + "." +
                                                                  (_cloudService && _cloudService->GetCloudConfig()
                                                                       ? _cloudService->GetCloudConfig()->SaveFileExtension
                                                                       : std::string("sav")));
        }
        written = CloudFileUtils::FileCopy(source, conflictPath, true);
    }
    if (written) {
        OnInternalConflicted(ResultCode::SuccessWithConflict,
                             CloudResponseData(id, conflictPath, GenerateServerTokenFromFile(conflictPath)));
    }
}

} // namespace kestrel
