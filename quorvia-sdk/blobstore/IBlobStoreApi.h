#pragma once
// The player's named blobs on the platform's server.
#include "quorvia-sdk/Future.h"
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/blobstore/BlobContainer.h"
#include "quorvia-sdk/blobstore/ConflictResolution.h"
#include "quorvia-sdk/blobstore/DeletePlayerBlobResult.h"
#include "quorvia-sdk/blobstore/ReadPlayerBlobResult.h"
#include "quorvia-sdk/blobstore/WritePlayerBlobResult.h"

#include <string>
#include <vector>

namespace quorvia {

class IBlobStoreApi {
public:
    virtual ~IBlobStoreApi() = default;
    virtual Future<QuorviaResult<std::vector<std::string>>> GetPlayerBlobs() = 0;
    virtual Future<QuorviaResult<WritePlayerBlobResult>> WritePlayerBlob(const std::string& name, const BlobContainer& blob) = 0;
    virtual Future<QuorviaResult<ReadPlayerBlobResult>> ReadPlayerBlob(const std::string& name) = 0;
    virtual Future<QuorviaResult<DeletePlayerBlobResult>> DeletePlayerBlob(const std::string& name) = 0;
    virtual Future<QuorviaResult<>> ResolveConflict(const std::string& name, ConflictResolution resolution) = 0;
};

} // namespace quorvia
