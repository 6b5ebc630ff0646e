#pragma once
// A read gives the blob or, when the copies disagree, the conflict: exactly one is set.
#include "quorvia-sdk/blobstore/BlobContainer.h"
#include "quorvia-sdk/blobstore/Conflict.h"

#include <optional>

namespace quorvia {

class ReadPlayerBlobResult {
public:
    explicit ReadPlayerBlobResult(quorvia::BlobContainer blobContainer) : _blobContainer(std::move(blobContainer)) {}
    explicit ReadPlayerBlobResult(quorvia::Conflict conflict) : _conflict(std::move(conflict)) {}

    const std::optional<quorvia::BlobContainer>& BlobContainer() const { return _blobContainer; }
    const std::optional<quorvia::Conflict>& Conflict() const { return _conflict; }

private:
    std::optional<quorvia::BlobContainer> _blobContainer;
    std::optional<quorvia::Conflict> _conflict;
};

} // namespace quorvia
