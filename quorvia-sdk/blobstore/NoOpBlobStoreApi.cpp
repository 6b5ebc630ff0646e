#include "quorvia-sdk/blobstore/NoOpBlobStoreApi.h"

#include "quorvia-sdk/AndroidCallback.h"

namespace quorvia {

namespace {

template <typename T>
Future<T> CompletedInTick(T value) {
    CompletionSource<T> source;
    CompleteInTick(source, std::move(value));
    return source.future();
}

} // namespace

Future<QuorviaResult<std::vector<std::string>>> NoOpBlobStoreApi::GetPlayerBlobs() {
    return CompletedInTick(QuorviaResult<std::vector<std::string>>(std::vector<std::string>{}));
}

Future<QuorviaResult<WritePlayerBlobResult>> NoOpBlobStoreApi::WritePlayerBlob(const std::string&, const BlobContainer&) {
    return CompletedInTick(QuorviaResult<WritePlayerBlobResult>(WritePlayerBlobResult(std::nullopt)));
}

Future<QuorviaResult<ReadPlayerBlobResult>> NoOpBlobStoreApi::ReadPlayerBlob(const std::string&) {
    return CompletedInTick(QuorviaResult<ReadPlayerBlobResult>(ReadPlayerBlobResult(BlobContainer(BlobContainer::Bytes{}))));
}

Future<QuorviaResult<DeletePlayerBlobResult>> NoOpBlobStoreApi::DeletePlayerBlob(const std::string&) {
    return CompletedInTick(QuorviaResult<DeletePlayerBlobResult>(DeletePlayerBlobResult(std::nullopt)));
}

Future<QuorviaResult<>> NoOpBlobStoreApi::ResolveConflict(const std::string&, ConflictResolution) {
    return CompletedInTick(QuorviaResult<>());
}

} // namespace quorvia
