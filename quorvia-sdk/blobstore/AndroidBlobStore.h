#pragma once
// The blob store over the platform's Java SDK object. Keeps no state but that object,
// so calls may overlap; each has its own callback and future.
#include "quorvia-sdk/blobstore/IBlobStoreApi.h"

#include <memory>

namespace engine {
class JavaObject;
}

namespace quorvia {

class AndroidBlobStore : public IBlobStoreApi {
public:
    explicit AndroidBlobStore(std::shared_ptr<engine::JavaObject> sdk) : _sdk(std::move(sdk)) {}

    Future<QuorviaResult<std::vector<std::string>>> GetPlayerBlobs() override;
    Future<QuorviaResult<WritePlayerBlobResult>> WritePlayerBlob(const std::string& name, const BlobContainer& blob) override;
    Future<QuorviaResult<ReadPlayerBlobResult>> ReadPlayerBlob(const std::string& name) override;
    Future<QuorviaResult<DeletePlayerBlobResult>> DeletePlayerBlob(const std::string& name) override;
    Future<QuorviaResult<>> ResolveConflict(const std::string& name, ConflictResolution resolution) override;

private:
    std::shared_ptr<engine::JavaObject> _sdk;
};

} // namespace quorvia
