#pragma once
// The device's copy and the server's copy of a blob that disagree.
#include "quorvia-sdk/blobstore/BlobContainer.h"

#include <optional>

namespace quorvia {

class Conflict {
public:
    Conflict(std::optional<BlobContainer> local, std::optional<BlobContainer> remote)
        : _local(std::move(local)), _remote(std::move(remote)) {}

    const std::optional<BlobContainer>& Local() const { return _local; }
    const std::optional<BlobContainer>& Remote() const { return _remote; }

private:
    std::optional<BlobContainer> _local;
    std::optional<BlobContainer> _remote;
};

} // namespace quorvia
