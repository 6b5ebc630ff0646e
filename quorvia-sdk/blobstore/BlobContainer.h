#pragma once
// A blob's bytes (absent when the platform sent none) and the platform's sync time
// stamp, kept exactly as sent (absent in containers the game builds).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvia {

class BlobContainer {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit BlobContainer(std::optional<Bytes> blob) : _blob(std::move(blob)) {}
    BlobContainer(std::optional<Bytes> blob, std::optional<std::string> serverSyncTimestamp)
        : _blob(std::move(blob)), _serverSyncTimestamp(std::move(serverSyncTimestamp)) {}

    const std::optional<Bytes>& Blob() const { return _blob; }
    const std::optional<std::string>& ServerSyncTimestamp() const { return _serverSyncTimestamp; }

private:
    std::optional<Bytes> _blob;
    std::optional<std::string> _serverSyncTimestamp;
};

} // namespace quorvia
