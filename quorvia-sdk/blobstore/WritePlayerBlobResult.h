#pragma once
#include "quorvia-sdk/blobstore/Conflict.h"

#include <optional>

namespace quorvia {

// The conflict is absent when the write went through.
class WritePlayerBlobResult {
public:
    explicit WritePlayerBlobResult(std::optional<quorvia::Conflict> conflict) : _conflict(std::move(conflict)) {}
    const std::optional<quorvia::Conflict>& Conflict() const { return _conflict; }

private:
    std::optional<quorvia::Conflict> _conflict;
};

} // namespace quorvia
