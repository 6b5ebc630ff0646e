#include "kestrel/cloud/CloudFileSystem.h"

#include <filesystem>

#include "engine/io/PlayerPrefs.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/PathData.h"
#include "kestrel/core/D.h"

namespace kestrel {

namespace {

std::string TempFolder() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : temp.string();
}

bool CheckName(const std::string& name, const char* operation) {
    if (CloudFileUtils::IsSafeName(name)) {
        return true;
    }
    D::Error("CloudFileSystem refused a file name that leaves its folder:", operation, name);
    return false;
}

bool WriteIn(const std::string& folder, const std::string& name, const Bytes& bytes, std::string& fullPath,
             const char* operation) {
    fullPath.clear();
    if (!CheckName(name, operation) || folder.empty()) {
        return false;
    }
    fullPath = CloudFileUtils::Combine(folder, name);
    return CloudFileUtils::FileWriteBytes(fullPath, bytes);
}

bool ReadIn(const std::string& folder, const std::string& name, Bytes& bytes, std::string& fullPath,
            const char* operation) {
    fullPath.clear();
    bytes.clear();
    if (!CheckName(name, operation) || folder.empty()) {
        return false;
    }
    fullPath = CloudFileUtils::Combine(folder, name);
    return CloudFileUtils::FileReadBytes(fullPath, bytes);
}

} // namespace

PathData* CloudFileSystem::Paths() const { return _service ? _service->GetComponentData<PathData>() : nullptr; }

std::string CloudFileSystem::Extension() const {
    const CloudConfig* config = _service ? _service->GetCloudConfig() : nullptr;
    return config ? config->SaveFileExtension : std::string("sav");
}

void CloudFileSystem::Initialise() { InitialisePath(true); }

void CloudFileSystem::InitialisePath(bool useDefaultAccountsCheck) {
    PathData* paths = Paths();
    if (paths == nullptr) {
        return;
    }
    const std::string account = GetPersistentDataPathForCurrentAccount(useDefaultAccountsCheck);
    const std::string cache = CloudFileUtils::Combine(account, CloudConstant::CLOUD_CACHE_FOLDER);
    const std::string preferences = CloudFileUtils::Combine(account, CloudConstant::PREFERENCES_FOLDER);
    paths->SetPersistentDataPath(account);
    paths->SetCacheDataPath(cache);
    paths->SetTempPath(TempFolder());
    paths->SetPreferencesDataPath(preferences);
    // Cached cloud copies never outlive a restart or a reset.
    CloudFileUtils::DeleteFolder(cache);
    EnsureFolderExist(account);
    EnsureFolderExist(cache);
    EnsureFolderExist(preferences);
    CloudFileUtils::DeleteStaleTemporaryFiles(account);
    CloudFileUtils::DeleteStaleTemporaryFiles(preferences);
}

std::string CloudFileSystem::GetPersistentDataPathForCurrentAccount(bool compareWithDefaultAccount) const {
    const std::string root = CloudFileUtils::GetRootPersistentData();
    const std::string defaultFolder = CloudFileUtils::Combine(root, CloudConstant::DEFAULT_ACCOUNT_FOLDER);
    if (!engine::PlayerPrefs::HasKey(CloudConstant::CURRENT_ACCOUNT_KEY)) {
        return defaultFolder;
    }
    const std::string current = engine::PlayerPrefs::GetString(CloudConstant::CURRENT_ACCOUNT_KEY);
    if (current.empty()) {
        return defaultFolder;
    }
    if (compareWithDefaultAccount &&
        current == engine::PlayerPrefs::GetString(CloudConstant::DEFAULT_ACCOUNT_KEY, std::string())) {
        return defaultFolder;
    }
    if (!CloudFileUtils::IsSafeName(current)) {
        D::Error("CloudFileSystem: the stored account id cannot name a folder; using the default folder", current);
        return defaultFolder;
    }
    return CloudFileUtils::Combine(root, current);
}

bool CloudFileSystem::EnsureFolderExist(const std::string& path) const {
    if (CloudFileUtils::CreateFolder(path)) {
        return true;
    }
    D::Error("CloudFileSystem could not create the folder", path);
    return false;
}

void CloudFileSystem::ClearPersistentData() {
    if (PathData* paths = Paths(); paths && !paths->GetPersistentDataPath().empty()) {
        CloudFileUtils::DeleteFolder(paths->GetPersistentDataPath());
    }
    InitialisePath(true);
}

bool CloudFileSystem::WriteDataToPersistentPath(const std::string& name, const Bytes& bytes,
                                                std::string& fullPath) const {
    PathData* paths = Paths();
    return WriteIn(paths ? paths->GetPersistentDataPath() : std::string(), name, bytes, fullPath,
                   "WriteDataToPersistentPath");
}

bool CloudFileSystem::ReadDataFromPersistentPath(const std::string& name, Bytes& bytes, std::string& fullPath) const {
    PathData* paths = Paths();
    return ReadIn(paths ? paths->GetPersistentDataPath() : std::string(), name, bytes, fullPath,
                  "ReadDataFromPersistentPath");
}

bool CloudFileSystem::DeleteFromPersistentPath(const std::string& name) const {
    PathData* paths = Paths();
    if (paths == nullptr || !CheckName(name, "DeleteFromPersistentPath")) {
        return false;
    }
    return CloudFileUtils::FileDelete(CloudFileUtils::Combine(paths->GetPersistentDataPath(), name));
}

std::vector<std::string> CloudFileSystem::GetAllFilesInPersistentPath() const {
    PathData* paths = Paths();
    return paths ? CloudFileUtils::GetAllFileByExt(paths->GetPersistentDataPath(), Extension())
                 : std::vector<std::string>();
}

bool CloudFileSystem::WriteDataToTempCachePath(const std::string& name, const Bytes& bytes,
                                               std::string& fullPath) const {
    PathData* paths = Paths();
    return WriteIn(paths ? paths->GetCacheDataPath() : std::string(), name, bytes, fullPath,
                   "WriteDataToTempCachePath");
}

bool CloudFileSystem::ReadDataToTempCachePath(const std::string& name, Bytes& bytes, std::string& fullPath) const {
    PathData* paths = Paths();
    return ReadIn(paths ? paths->GetCacheDataPath() : std::string(), name, bytes, fullPath,
                  "ReadDataToTempCachePath");
}

bool CloudFileSystem::DeleteFromTempCachePath(const std::string& name) const {
    PathData* paths = Paths();
    if (paths == nullptr || !CheckName(name, "DeleteFromTempCachePath")) {
        return false;
    }
    return CloudFileUtils::FileDelete(CloudFileUtils::Combine(paths->GetCacheDataPath(), name));
}

std::vector<std::string> CloudFileSystem::GetAllFilesInTempCache() const {
    PathData* paths = Paths();
    return paths ? CloudFileUtils::GetAllFileByExt(paths->GetCacheDataPath(), Extension()) : std::vector<std::string>();
}

} // namespace kestrel
