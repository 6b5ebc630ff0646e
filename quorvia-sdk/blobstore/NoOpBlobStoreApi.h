#pragma once
// The blob store where the platform is absent: every call succeeds with an empty answer,
// delivered in the next tick.
#include "quorvia-sdk/blobstore/IBlobStoreApi.h"

namespace quorvia {

class NoOpBlobStoreApi : public IBlobStoreApi {
public:
    Future<QuorviaResult<std::vector<std::string>>> GetPlayerBlobs() override;
    Future<QuorviaResult<WritePlayerBlobResult>> WritePlayerBlob(const std::string& name, const BlobContainer& blob) override;
    Future<QuorviaResult<ReadPlayerBlobResult>> ReadPlayerBlob(const std::string& name) override;
    Future<QuorviaResult<DeletePlayerBlobResult>> DeletePlayerBlob(const std::string& name) override;
    Future<QuorviaResult<>> ResolveConflict(const std::string& name, ConflictResolution resolution) override;
};

} // namespace quorvia
