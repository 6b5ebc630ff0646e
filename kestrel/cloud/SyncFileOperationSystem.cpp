#include "kestrel/cloud/SyncFileOperationSystem.h"

#include <algorithm>
#include <filesystem>

#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudPreferences.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/LocalCacheData.h"
#include "kestrel/cloud/LocalStorageData.h"
#include "kestrel/cloud/PathData.h"
#include "kestrel/cloud/SyncFileReader.h"
#include "kestrel/cloud/SyncFileWriter.h"
#include "kestrel/core/D.h"

namespace kestrel {

namespace {

bool CheckId(const std::string& id) {
    if (CloudFileUtils::IsSafeName(id)) {
        return true;
    }
    D::Error("Cloud save refused a file id that cannot be a file name:", id);
    return false;
}

} // namespace

LocalStorageData* SyncFileOperationSystem::LocalStorage() const {
    return _service ? _service->GetComponentData<LocalStorageData>() : nullptr;
}

LocalCacheData* SyncFileOperationSystem::LocalCache() const {
    return _service ? _service->GetComponentData<LocalCacheData>() : nullptr;
}

std::string SyncFileOperationSystem::Extension() const {
    const CloudConfig* config = _service ? _service->GetCloudConfig() : nullptr;
    return config ? config->SaveFileExtension : std::string("sav");
}

void SyncFileOperationSystem::Initialise() {
    if (CloudConfig* config = _service ? _service->GetCloudConfig() : nullptr) {
        std::erase(config->SaveFileExtension, '.');
    }
    _written.clear();
    RefreshAll();
}

void SyncFileOperationSystem::RefreshAll() {
    const PathData* paths = _service ? _service->GetComponentData<PathData>() : nullptr;
    if (paths == nullptr) {
        return;
    }
    if (LocalStorageData* local = LocalStorage()) {
        Refresh(*local, paths->GetPersistentDataPath());
    }
    if (LocalCacheData* cache = LocalCache()) {
        Refresh(*cache, paths->GetCacheDataPath());
    }
}

void SyncFileOperationSystem::Refresh(FileStorageData& storage, const std::string& basePath) {
    storage.Clear();
    for (const std::string& path : CloudFileUtils::GetAllFileByExt(basePath, Extension())) {
        const std::string id = std::filesystem::path(path).stem().string();
        if (CloudFileUtils::IsSafeName(id) && IsValidFile(path)) {
            storage.AddFile(id, path);
        }
    }
}

std::string SyncFileOperationSystem::GenerateLocalStoragePathFromId(const std::string& id) const {
    const PathData* paths = _service ? _service->GetComponentData<PathData>() : nullptr;
    if (paths == nullptr || paths->GetPersistentDataPath().empty() || !CheckId(id)) {
        return std::string();
    }
    return CloudFileUtils::Combine(paths->GetPersistentDataPath(), id + "." + Extension());
}

std::string SyncFileOperationSystem::GenerateCacheStoragePathFromId(const std::string& id) const {
    const PathData* paths = _service ? _service->GetComponentData<PathData>() : nullptr;
    if (paths == nullptr || paths->GetCacheDataPath().empty() || !CheckId(id)) {
        return std::string();
    }
    return CloudFileUtils::Combine(paths->GetCacheDataPath(), id + "." + Extension());
}

SyncFileOperationSystem::Fingerprint SyncFileOperationSystem::FingerprintOf(const Bytes& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ULL;
    }
    return Fingerprint{bytes.size(), hash};
}

void SyncFileOperationSystem::RememberWrite(const std::string& id, const std::string& path) {
    Bytes bytes;
    if (CloudFileUtils::FileReadBytes(path, bytes)) {
        _written[id] = FingerprintOf(bytes);
    } else {
        _written.erase(id);
    }
}

ResultCode SyncFileOperationSystem::Save(const std::string& id, CloudMetadata* metadata, const Bytes& data) {
    const std::string path = GenerateLocalStoragePathFromId(id);
    LocalStorageData* local = LocalStorage();
    if (path.empty() || local == nullptr) {
        return ResultCode::Failure;
    }
    Bytes written;
    if (!SyncFileWriter::WriteFile(path, metadata, &data, FileSync::Durable, &written)) {
        return ResultCode::Failure;
    }
    // Indexed only once written: a failed first save leaves no id without a file.
    local->AddFile(id, path);
    _written[id] = FingerprintOf(written);
    return HasConflict(id) ? ResultCode::SuccessWithConflict : ResultCode::Success;
}

ResultCode SyncFileOperationSystem::Load(const std::string& id, CloudMetadataPtr& metadata, Bytes& data) const {
    metadata.reset();
    data.clear();
    const LocalStorageData* local = LocalStorage();
    if (local == nullptr || !local->ContainsId(id)) {
        return ResultCode::FailureItemNotInLocal;
    }
    if (!SyncFileReader::ReadFile(local->GetPath(id), metadata, data)) {
        return ResultCode::Failure;
    }
    return HasConflict(id) ? ResultCode::SuccessWithConflict : ResultCode::Success;
}

ResultCode SyncFileOperationSystem::Load(const std::string& id, CloudMetadataPtr& metadata) const {
    metadata.reset();
    const LocalStorageData* local = LocalStorage();
    if (local == nullptr || !local->ContainsId(id)) {
        return ResultCode::FailureItemNotInLocal;
    }
    if (!SyncFileReader::ReadFileMetadata(local->GetPath(id), metadata)) {
        return ResultCode::Failure;
    }
    return HasConflict(id) ? ResultCode::SuccessWithConflict : ResultCode::Success;
}

ResultCode SyncFileOperationSystem::Delete(const std::string& id) {
    CloudPreferences* preferences = _service ? _service->GetComponentData<CloudPreferences>() : nullptr;
    if (preferences) {
        preferences->RemoveChangeTag(id);
    }
    const LocalStorageData* local = LocalStorage();
    if (local == nullptr || !local->ContainsId(id)) {
        return ResultCode::FailureItemNotInLocal;
    }
    const bool deleted = RemoveId(id);
    if (preferences) {
        preferences->RemoveChangeTag(id);
    }
    return deleted ? ResultCode::Success : ResultCode::Failure;
}

bool SyncFileOperationSystem::RemoveId(const std::string& id) {
    LocalStorageData* local = LocalStorage();
    if (local == nullptr) {
        return false;
    }
    const bool deleted = CloudFileUtils::FileDelete(local->GetPath(id));
    local->RemoveId(id);
    _written.erase(id);
    RemoveIdFromCache(id);
    return deleted;
}

void SyncFileOperationSystem::RemoveIdFromCache(const std::string& id) {
    LocalCacheData* cache = LocalCache();
    if (cache == nullptr) {
        return;
    }
    if (cache->ContainsId(id)) {
        CloudFileUtils::FileDelete(cache->GetPath(id));
    }
    cache->RemoveId(id);
}

bool SyncFileOperationSystem::CopyAndAddFileToLocalStorage(const std::string& id, const std::string& path) {
    const std::string target = GenerateLocalStoragePathFromId(id);
    LocalStorageData* local = LocalStorage();
    if (target.empty() || local == nullptr || !CloudFileUtils::FileCopy(path, target, true)) {
        return false;
    }
    local->AddFile(id, target);
    RememberWrite(id, target);
    return true;
}

bool SyncFileOperationSystem::CopyAndAddFileToCache(const std::string& id, const std::string& path,
                                                    bool addConflictedFlag) {
    const std::string target = GenerateCacheStoragePathFromId(id);
    LocalCacheData* cache = LocalCache();
    if (target.empty() || cache == nullptr || !CloudFileUtils::FileCopy(path, target, true)) {
        return false;
    }
    cache->AddFile(id, target);
    if (addConflictedFlag) {
        cache->AddConflictedFlag(id);
    }
    return true;
}

bool SyncFileOperationSystem::IsValidFile(const std::string& path) const {
    CloudMetadataPtr metadata;
    return SyncFileReader::ReadFileMetadata(path, metadata);
}

bool SyncFileOperationSystem::HasConflict(const std::string& id) const {
    const LocalStorageData* local = LocalStorage();
    const LocalCacheData* cache = LocalCache();
    return local && cache && local->ContainsId(id) && cache->ContainsId(id);
}

bool SyncFileOperationSystem::HasConflictedFlag(const std::string& id) const {
    const LocalCacheData* cache = LocalCache();
    return cache && cache->HasConflictedFlag(id);
}

bool SyncFileOperationSystem::CompareLocalChangeTagWithCloud(const std::string& id,
                                                             const std::string& cloudChangeTag) const {
    const CloudPreferences* preferences = _service ? _service->GetComponentData<CloudPreferences>() : nullptr;
    const std::optional<std::string> local = preferences ? preferences->GetChangeTag(id) : std::nullopt;
    return local && *local == cloudChangeTag;
}

bool SyncFileOperationSystem::GetConflict(const std::string& id, CloudMetadataPtr& localMetadata, Bytes& localData,
                                          CloudMetadataPtr& cloudMetadata, Bytes& cloudData) const {
    localMetadata.reset();
    localData.clear();
    cloudMetadata.reset();
    cloudData.clear();
    const LocalStorageData* local = LocalStorage();
    const LocalCacheData* cache = LocalCache();
    bool localRead = false;
    bool cloudRead = false;
    if (local && local->ContainsId(id)) {
        localRead = SyncFileReader::ReadFile(local->GetPath(id), localMetadata, localData);
    }
    if (cache && cache->ContainsId(id)) {
        cloudRead = SyncFileReader::ReadFile(cache->GetPath(id), cloudMetadata, cloudData);
    }
    return localRead == cloudRead;
}

bool SyncFileOperationSystem::GetConflictFromCache(const std::string& id, CloudMetadataPtr& cloudMetadata,
                                                   Bytes& cloudData) const {
    cloudMetadata.reset();
    cloudData.clear();
    const LocalCacheData* cache = LocalCache();
    if (cache == nullptr || !cache->ContainsId(id)) {
        return false;
    }
    return SyncFileReader::ReadFile(cache->GetPath(id), cloudMetadata, cloudData);
}

bool SyncFileOperationSystem::GetConflictFromCacheRaw(const std::string& id, CloudMetadataPtr& cloudMetadata,
                                                      Bytes& cloudData) const {
    cloudMetadata.reset();
    cloudData.clear();
    const PathData* paths = _service ? _service->GetComponentData<PathData>() : nullptr;
    if (paths == nullptr || !CheckId(id)) {
        return false;
    }
    const std::string path = CloudFileUtils::Combine(paths->GetCacheDataPath(), id);
    if (!CloudFileUtils::FileExist(path)) {
        return false;
    }
    return SyncFileReader::ReadFile(path, cloudMetadata, cloudData);
}

void SyncFileOperationSystem::ResolveLocal(const std::string& id) {
    CloudMetadataPtr metadata;
    Bytes data;
    if (ResultCodeUtils::IsSuccess(Load(id, metadata, data))) {
        const std::string path = LocalStorage()->GetPath(id);
        Bytes written;
        if (SyncFileWriter::WriteFile(path, metadata.get(), &data, FileSync::Durable, &written)) {
            _written[id] = FingerprintOf(written);
        }
    }
    RemoveIdFromCache(id);
}

void SyncFileOperationSystem::ResolveWithCloud(const std::string& id) {
    const LocalCacheData* cache = LocalCache();
    if (cache && cache->ContainsId(id)) {
        CopyAndAddFileToLocalStorage(id, cache->GetPath(id));
    }
    RemoveIdFromCache(id);
}

bool SyncFileOperationSystem::ResolveMerge(const std::string& id, CloudMetadata* metadata, const Bytes& data) {
    const std::string path = GenerateLocalStoragePathFromId(id);
    LocalStorageData* local = LocalStorage();
    if (path.empty() || local == nullptr) {
        return false;
    }
    Bytes written;
    if (!SyncFileWriter::WriteFile(path, metadata, &data, FileSync::Durable, &written)) {
        return false;
    }
    local->AddFile(id, path);
    _written[id] = FingerprintOf(written);
    return true;
}

std::string SyncFileOperationSystem::CheckedLocalPathForUpload(const std::string& id) const {
    const LocalStorageData* local = LocalStorage();
    const std::string path = local ? local->GetPath(id) : std::string();
    if (path.empty()) {
        D::Error("Cloud upload skipped: no local file for", id);
        return std::string();
    }
    Bytes file;
    CloudMetadataPtr metadata;
    if (!CloudFileUtils::FileReadBytes(path, file) || !SyncFileReader::Decode(file, metadata, nullptr)) {
        D::Error("Cloud upload refused: the local file does not read back whole", path);
        return std::string();
    }
    const auto it = _written.find(id);
    if (it != _written.end()) {
        const Fingerprint found = FingerprintOf(file);
        if (found.size != it->second.size || found.hash != it->second.hash) {
            D::Error("Cloud upload refused: the local file is not the save that was written", path);
            return std::string();
        }
    }
    return path;
}

} // namespace kestrel
