#pragma once
// The simulated platform's cloud blob store: one folder per player under the cloud
// folder, shared by every game process on the machine. Each blob carries a change tag
// renewed on every write; each device remembers the tag it last saw, so a device that
// writes or deletes over a version it never saw gets a conflict with both copies
// instead of overwriting. A file lock on the player's folder makes the steps atomic
// across processes.
//
//   <cloud>/players/<player>/index.json            name -> tag, timestamp
//   <cloud>/players/<player>/blobs/<name>          the bytes
//   <cloud>/players/<player>/devices/<device>.json tags seen and conflicts waiting
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SimulatedBlobStore {
public:
    struct Copy {
        std::optional<std::string> base64;  // absent for a side that holds no blob
        std::string serverSyncTimestamp;
    };
    struct Conflict {
        Copy local;
        Copy remote;
    };
    // code 0 is success; otherwise the platform's error code and message.
    struct Outcome {
        int code = 0;
        std::string message;
        std::optional<Conflict> conflict;
        std::optional<Copy> blob;
        std::vector<std::string> names;
    };
    struct Limits {
        std::size_t maxBlobs = 32;
        std::size_t maxBlobBytes = 1024 * 1024;
    };

    SimulatedBlobStore(std::filesystem::path cloudFolder, std::string deviceId, Limits limits);

    const std::filesystem::path& cloudFolder() const { return _cloudFolder; }

    Outcome List(const std::string& player) const;
    Outcome Write(const std::string& player, const std::string& name, const std::optional<std::string>& base64) const;
    Outcome Read(const std::string& player, const std::string& name) const;
    Outcome Delete(const std::string& player, const std::string& name) const;
    Outcome Resolve(const std::string& player, const std::string& name, int resolution) const;

private:
    template <typename Step>
    Outcome Locked(const std::string& player, const std::string& name, bool checkName, Step step) const;

    std::filesystem::path _cloudFolder;
    std::string _deviceId;
    Limits _limits;
};

} // namespace engine
