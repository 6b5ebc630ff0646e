#pragma once
// The folder layout of the current account and file operations relative to
// its save folder and its cache folder. Names that could leave their folder
// (see CloudFileUtils::IsSafeName) are refused and logged.
#include <string>
#include <vector>

#include "kestrel/cloud/CloudFileUtils.h"
#include "kestrel/cloud/ISystem.h"

namespace kestrel {

class CloudService;
class PathData;

class CloudFileSystem : public IInitialiseSystem {
public:
    explicit CloudFileSystem(CloudService* service) : _service(service) {}

    void Initialise() override;
    void Reset() override {}

    void InitialisePath(bool useDefaultAccountsCheck);
    std::string GetPersistentDataPathForCurrentAccount(bool compareWithDefaultAccount) const;
    bool EnsureFolderExist(const std::string& path) const;
    void ClearPersistentData();

    bool WriteDataToPersistentPath(const std::string& name, const Bytes& bytes, std::string& fullPath) const;
    bool ReadDataFromPersistentPath(const std::string& name, Bytes& bytes, std::string& fullPath) const;
    bool DeleteFromPersistentPath(const std::string& name) const;
    std::vector<std::string> GetAllFilesInPersistentPath() const;

    bool WriteDataToTempCachePath(const std::string& name, const Bytes& bytes, std::string& fullPath) const;
    bool ReadDataToTempCachePath(const std::string& name, Bytes& bytes, std::string& fullPath) const;
    bool DeleteFromTempCachePath(const std::string& name) const;
    std::vector<std::string> GetAllFilesInTempCache() const;

private:
    PathData* Paths() const;
    std::string Extension() const;

    CloudService* _service;
};

} // namespace kestrel
