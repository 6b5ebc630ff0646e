#include "engine/platform/SimulatedBlobStore.h"

#include "engine/core/Debug.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Json.h"
#include "engine/platform/Base64.h"
#include "engine/platform/SafeFileName.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <random>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The platform's own numbers (the SDK's error table).
constexpr int kInternal = -1;
constexpr int kPlayerNotSelected = -3;
constexpr int kDiskAccess = -5;
constexpr int kBlobNameNotFound = -1001;
constexpr int kBlobLimitExceeded = -1002;
constexpr int kBlobSizeLimitExceeded = -1003;
constexpr int kBlobNameInvalid = -1004;

SimulatedBlobStore::Outcome Fail(int code, std::string message) {
    SimulatedBlobStore::Outcome outcome;
    outcome.code = code;
    outcome.message = std::move(message);
    return outcome;
}

std::string NowTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

std::string NewTag() {
    static std::mutex mutex;
    static std::mt19937_64 generator(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) ^
                                     static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::lock_guard<std::mutex> lock(mutex);
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

struct ServerEntry {
    std::string tag;
    std::string timestamp;
};

struct Pending {
    bool isDelete = false;
    std::optional<std::string> base64;
};

struct Seen {
    std::string tag;
    std::string timestamp;
};

// One player's folder, read and written while the lock is held.
class PlayerFolder {
public:
    PlayerFolder(const fs::path& root, const std::string& deviceId) : _root(root), _deviceFile(root / "devices" / (deviceId + ".json")) {}

    bool Load() {
        _index.clear();
        _seen.clear();
        _pending.clear();
        LoadIndex();
        LoadDevice();
        return true;
    }

    bool SaveIndex(std::string* error) const {
        Json json = Json::object();
        Json& blobs = json["blobs"] = Json::object();
        for (const auto& [name, entry] : _index) {
            blobs[name] = Json{{"tag", entry.tag}, {"timestamp", entry.timestamp}};
        }
        return FileUtil::WriteFileAtomic(_root / "index.json", DumpJson(json, true), error);
    }

    bool SaveDevice(std::string* error) const {
        Json json = Json::object();
        Json& seen = json["seen"] = Json::object();
        for (const auto& [name, entry] : _seen) {
            seen[name] = Json{{"tag", entry.tag}, {"timestamp", entry.timestamp}};
        }
        Json& pending = json["pending"] = Json::object();
        for (const auto& [name, entry] : _pending) {
            pending[name] = Json{{"delete", entry.isDelete}, {"base64", entry.base64 ? Json(*entry.base64) : Json(nullptr)}};
        }
        return FileUtil::CreateDirectories(_deviceFile.parent_path(), error) &&
               FileUtil::WriteFileAtomic(_deviceFile, DumpJson(json, true), error);
    }

    fs::path BlobFile(const std::string& name) const { return _root / "blobs" / name; }

    std::optional<std::string> ReadBase64(const std::string& name) const {
        const std::optional<std::string> bytes = FileUtil::ReadFile(BlobFile(name));
        if (!bytes) {
            return std::nullopt;
        }
        return Base64::Encode(*bytes);
    }

    std::map<std::string, ServerEntry> _index;
    std::map<std::string, Seen> _seen;
    std::map<std::string, Pending> _pending;

private:
    void LoadIndex() {
        const fs::path file = _root / "index.json";
        if (!FileUtil::Exists(file)) {
            return;
        }
        std::string error;
        const std::optional<std::string> text = FileUtil::ReadFile(file, &error);
        std::optional<Json> json = text ? ParseJson(*text, &error) : std::nullopt;
        if (json && json->is_object() && json->contains("blobs") && (*json)["blobs"].is_object()) {
            for (const auto& [name, entry] : (*json)["blobs"].items()) {
                if (entry.is_object() && entry.value("tag", Json()).is_string() && SafeFileName::IsValid(name)) {
                    _index[name] = ServerEntry{entry["tag"].get<std::string>(), entry.value("timestamp", std::string())};
                }
            }
            return;
        }
        // The blobs themselves are intact: index them again under fresh tags, so every
        // device meets a conflict before it can overwrite one.
        Debug::LogError("SimulatedBlobStore: " + file.string() + " cannot be read (" + error + "); rebuilding it from the stored blobs");
        const std::string now = NowTimestamp();
        for (const fs::path& blob : FileUtil::ListFiles(_root / "blobs", "")) {
            const std::string name = blob.filename().string();
            const bool leftOverTemporary = name.front() == '.' && name.find(".tmp-") != std::string::npos;
            if (SafeFileName::IsValid(name) && !leftOverTemporary) {
                _index[name] = ServerEntry{NewTag(), now};
            }
        }
        std::string saveError;
        SaveIndex(&saveError);
    }

    void LoadDevice() {
        if (!FileUtil::Exists(_deviceFile)) {
            return;
        }
        std::string error;
        const std::optional<std::string> text = FileUtil::ReadFile(_deviceFile, &error);
        std::optional<Json> json = text ? ParseJson(*text, &error) : std::nullopt;
        if (!json || !json->is_object()) {
            // Knowing no tags only makes this device's next write a conflict.
            Debug::LogError("SimulatedBlobStore: " + _deviceFile.string() + " cannot be read (" + error + "); starting it afresh");
            return;
        }
        if (json->contains("seen") && (*json)["seen"].is_object()) {
            for (const auto& [name, entry] : (*json)["seen"].items()) {
                if (entry.is_object() && entry.value("tag", Json()).is_string()) {
                    _seen[name] = Seen{entry["tag"].get<std::string>(), entry.value("timestamp", std::string())};
                }
            }
        }
        if (json->contains("pending") && (*json)["pending"].is_object()) {
            for (const auto& [name, entry] : (*json)["pending"].items()) {
                if (!entry.is_object()) {
                    continue;
                }
                Pending pending;
                pending.isDelete = entry.value("delete", false);
                if (entry.contains("base64") && entry["base64"].is_string()) {
                    pending.base64 = entry["base64"].get<std::string>();
                }
                _pending[name] = pending;
            }
        }
    }

    fs::path _root;
    fs::path _deviceFile;
};

class FolderLock {
public:
    explicit FolderLock(const fs::path& file) {
        _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (_fd >= 0 && ::flock(_fd, LOCK_EX) != 0) {
            ::close(_fd);
            _fd = -1;
        }
    }
    ~FolderLock() {
        if (_fd >= 0) {
            ::flock(_fd, LOCK_UN);
            ::close(_fd);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

SimulatedBlobStore::Copy ServerCopy(const PlayerFolder& folder, const std::string& name) {
    SimulatedBlobStore::Copy copy;
    const auto found = folder._index.find(name);
    if (found != folder._index.end()) {
        copy.base64 = folder.ReadBase64(name);
        copy.serverSyncTimestamp = found->second.timestamp;
    }
    return copy;
}

SimulatedBlobStore::Copy LocalCopy(const PlayerFolder& folder, const std::string& name) {
    SimulatedBlobStore::Copy copy;
    if (const auto pending = folder._pending.find(name); pending != folder._pending.end() && !pending->second.isDelete) {
        copy.base64 = pending->second.base64;
    }
    if (const auto seen = folder._seen.find(name); seen != folder._seen.end()) {
        copy.serverSyncTimestamp = seen->second.timestamp;
    }
    return copy;
}

SimulatedBlobStore::Outcome ConflictOutcome(const PlayerFolder& folder, const std::string& name) {
    SimulatedBlobStore::Outcome outcome;
    outcome.conflict = SimulatedBlobStore::Conflict{LocalCopy(folder, name), ServerCopy(folder, name)};
    return outcome;
}

SimulatedBlobStore::Outcome DiskFailure(const std::string& error) {
    Debug::LogError("SimulatedBlobStore: " + error);
    return Fail(kDiskAccess, "Disk access failed");
}

bool StoreBlob(PlayerFolder& folder, const std::string& name, const std::string& base64, std::string* error) {
    const std::optional<std::vector<std::uint8_t>> bytes = Base64::Decode(base64);
    if (!bytes) {
        *error = "the copy of " + name + " waiting on this device is not base64";
        return false;
    }
    const std::string content(bytes->begin(), bytes->end());
    if (!FileUtil::CreateDirectories(folder.BlobFile(name).parent_path(), error) ||
        !FileUtil::WriteFileAtomic(folder.BlobFile(name), content, error)) {
        return false;
    }
    const ServerEntry entry{NewTag(), NowTimestamp()};
    folder._index[name] = entry;
    folder._seen[name] = Seen{entry.tag, entry.timestamp};
    return folder.SaveIndex(error);
}

bool RemoveBlob(PlayerFolder& folder, const std::string& name, std::string* error) {
    folder._index.erase(name);
    folder._seen.erase(name);
    return folder.SaveIndex(error) && FileUtil::DeleteFile(folder.BlobFile(name), error);
}

} // namespace

SimulatedBlobStore::SimulatedBlobStore(fs::path cloudFolder, std::string deviceId, Limits limits)
    : _cloudFolder(std::move(cloudFolder)), _deviceId(std::move(deviceId)), _limits(limits) {}

template <typename Step>
SimulatedBlobStore::Outcome SimulatedBlobStore::Locked(const std::string& player, const std::string& name, bool checkName,
                                                        Step step) const {
    if (!SafeFileName::IsValid(player) || !SafeFileName::IsValid(_deviceId)) {
        return Fail(kPlayerNotSelected, "No player selected");
    }
    if (checkName && !SafeFileName::IsValid(name)) {
        return Fail(kBlobNameInvalid, "Invalid blob name");
    }
    const fs::path root = _cloudFolder / "players" / player;
    std::string error;
    if (!FileUtil::CreateDirectories(root, &error)) {
        return DiskFailure("cannot create " + root.string() + ": " + error);
    }
    FolderLock lock(root / ".lock");
    if (!lock.held()) {
        return DiskFailure("cannot lock " + root.string());
    }
    PlayerFolder folder(root, _deviceId);
    folder.Load();
    return step(folder);
}

SimulatedBlobStore::Outcome SimulatedBlobStore::List(const std::string& player) const {
    return Locked(player, {}, false, [](PlayerFolder& folder) {
        Outcome outcome;
        for (const auto& [name, entry] : folder._index) {
            outcome.names.push_back(name);
        }
        return outcome;
    });
}

SimulatedBlobStore::Outcome SimulatedBlobStore::Write(const std::string& player, const std::string& name,
                                                       const std::optional<std::string>& base64) const {
    if (!base64) {
        return Fail(kInternal, "No blob data");
    }
    const std::optional<std::vector<std::uint8_t>> bytes = Base64::Decode(*base64);
    if (!bytes) {
        return Fail(kInternal, "Blob data is not base64");
    }
    if (bytes->size() > _limits.maxBlobBytes) {
        return Fail(kBlobSizeLimitExceeded, "Blob larger than " + std::to_string(_limits.maxBlobBytes) + " bytes");
    }
    return Locked(player, name, true, [&](PlayerFolder& folder) {
        const auto server = folder._index.find(name);
        const auto seen = folder._seen.find(name);
        const bool waiting = folder._pending.count(name) != 0;
        const bool unseenVersion = server != folder._index.end() && (seen == folder._seen.end() || seen->second.tag != server->second.tag);
        std::string error;
        if (waiting || unseenVersion) {
            folder._pending[name] = Pending{false, base64};
            if (!folder.SaveDevice(&error)) {
                return DiskFailure(error);
            }
            return ConflictOutcome(folder, name);
        }
        if (server == folder._index.end() && folder._index.size() >= _limits.maxBlobs) {
            return Fail(kBlobLimitExceeded, "More than " + std::to_string(_limits.maxBlobs) + " blobs");
        }
        if (!StoreBlob(folder, name, *base64, &error) || !folder.SaveDevice(&error)) {
            return DiskFailure(error);
        }
        return Outcome{};
    });
}

SimulatedBlobStore::Outcome SimulatedBlobStore::Read(const std::string& player, const std::string& name) const {
    return Locked(player, name, true, [&](PlayerFolder& folder) {
        if (folder._pending.count(name) != 0) {
            return ConflictOutcome(folder, name);
        }
        const auto server = folder._index.find(name);
        if (server == folder._index.end()) {
            return Fail(kBlobNameNotFound, "Blob not found");
        }
        Copy copy = ServerCopy(folder, name);
        if (!copy.base64) {
            return DiskFailure("blob " + name + " is indexed but cannot be read");
        }
        folder._seen[name] = Seen{server->second.tag, server->second.timestamp};
        std::string error;
        if (!folder.SaveDevice(&error)) {
            return DiskFailure(error);
        }
        Outcome outcome;
        outcome.blob = std::move(copy);
        return outcome;
    });
}

SimulatedBlobStore::Outcome SimulatedBlobStore::Delete(const std::string& player, const std::string& name) const {
    return Locked(player, name, true, [&](PlayerFolder& folder) {
        const auto server = folder._index.find(name);
        if (server == folder._index.end()) {
            return Fail(kBlobNameNotFound, "Blob not found");
        }
        const auto seen = folder._seen.find(name);
        const bool waiting = folder._pending.count(name) != 0;
        std::string error;
        if (waiting || seen == folder._seen.end() || seen->second.tag != server->second.tag) {
            folder._pending[name] = Pending{true, std::nullopt};
            if (!folder.SaveDevice(&error)) {
                return DiskFailure(error);
            }
            return ConflictOutcome(folder, name);
        }
        if (!RemoveBlob(folder, name, &error) || !folder.SaveDevice(&error)) {
            return DiskFailure(error);
        }
        return Outcome{};
    });
}

SimulatedBlobStore::Outcome SimulatedBlobStore::Resolve(const std::string& player, const std::string& name, int resolution) const {
    if (resolution != 0 && resolution != 1) {
        return Fail(kInternal, "Unknown conflict resolution " + std::to_string(resolution));
    }
    return Locked(player, name, true, [&](PlayerFolder& folder) {
        const auto pending = folder._pending.find(name);
        const auto server = folder._index.find(name);
        if (pending == folder._pending.end()) {
            // Nothing waits: the device already holds the server's version.
            return server == folder._index.end() ? Fail(kBlobNameNotFound, "Blob not found") : Outcome{};
        }
        const Pending local = pending->second;
        folder._pending.erase(pending);
        std::string error;
        bool stored = true;
        if (resolution == 0) {
            if (local.isDelete) {
                stored = server == folder._index.end() || RemoveBlob(folder, name, &error);
            } else {
                error = "the copy of " + name + " waiting on this device is lost";
                stored = local.base64 && StoreBlob(folder, name, *local.base64, &error);
            }
        } else if (server != folder._index.end()) {
            folder._seen[name] = Seen{server->second.tag, server->second.timestamp};
        } else {
            folder._seen.erase(name);
        }
        if (!stored || !folder.SaveDevice(&error)) {
            return DiskFailure(error);
        }
        return Outcome{};
    });
}

} // namespace engine
