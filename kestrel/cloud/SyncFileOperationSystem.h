#pragma once
// The file side of the sync engine: local saves and cached cloud copies, their
// two indexes, and the local half of conflict resolution. It also remembers
// what it last wrote for each id, so an upload can check that the file on disk
// still reads back as that save.
#include <cstdint>
#include <map>
#include <string>

#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/CloudMetadata.h"
#include "kestrel/cloud/ISystem.h"
#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

class CloudService;
class FileStorageData;
class LocalCacheData;
class LocalStorageData;

class SyncFileOperationSystem : public IInitialiseSystem {
public:
    explicit SyncFileOperationSystem(CloudService* service) : _service(service) {}

    void Initialise() override;
    void Reset() override {}

    void RefreshAll();
    void Refresh(FileStorageData& storage, const std::string& basePath);
    // Empty (logged) for an id that cannot be a file name.
    std::string GenerateLocalStoragePathFromId(const std::string& id) const;
    std::string GenerateCacheStoragePathFromId(const std::string& id) const;

    ResultCode Save(const std::string& id, CloudMetadata* metadata, const Bytes& data);
    ResultCode Load(const std::string& id, CloudMetadataPtr& metadata, Bytes& data) const;
    ResultCode Load(const std::string& id, CloudMetadataPtr& metadata) const;
    ResultCode Delete(const std::string& id);
    bool RemoveId(const std::string& id);
    void RemoveIdFromCache(const std::string& id);
    bool CopyAndAddFileToLocalStorage(const std::string& id, const std::string& path);
    bool CopyAndAddFileToCache(const std::string& id, const std::string& path, bool addConflictedFlag);
    bool IsValidFile(const std::string& path) const;

    bool HasConflict(const std::string& id) const;
    bool HasConflictedFlag(const std::string& id) const;
    bool CompareLocalChangeTagWithCloud(const std::string& id, const std::string& cloudChangeTag) const;
    bool GetConflict(const std::string& id, CloudMetadataPtr& localMetadata, Bytes& localData,
                     CloudMetadataPtr& cloudMetadata, Bytes& cloudData) const;
    bool GetConflictFromCache(const std::string& id, CloudMetadataPtr& cloudMetadata, Bytes& cloudData) const;
    bool GetConflictFromCacheRaw(const std::string& id, CloudMetadataPtr& cloudMetadata, Bytes& cloudData) const;
    void ResolveLocal(const std::string& id);
    void ResolveWithCloud(const std::string& id);
    bool ResolveMerge(const std::string& id, CloudMetadata* metadata, const Bytes& data);

    // The indexed local file of the id, when it reads back whole (and, when this
    // process wrote it, byte for byte as written); empty (logged) otherwise.
    std::string CheckedLocalPathForUpload(const std::string& id) const;

    LocalStorageData* LocalStorage() const;
    LocalCacheData* LocalCache() const;

private:
    struct Fingerprint {
        std::size_t size = 0;
        std::uint64_t hash = 0;
    };
    static Fingerprint FingerprintOf(const Bytes& bytes);
    void RememberWrite(const std::string& id, const std::string& path);
    std::string Extension() const;

    CloudService* _service;
    std::map<std::string, Fingerprint> _written;
};

} // namespace kestrel
