#include "quorvia-sdk/blobstore/AndroidBlobStore.h"

#include "engine/platform/Base64.h"
#include "quorvia-sdk/AndroidCallback.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/blobstore/AndroidBlobStoreParsers.h"

namespace quorvia {

Future<QuorviaResult<std::vector<std::string>>> AndroidBlobStore::GetPlayerBlobs() {
    QvLog::Log("GetBlobs:");
    return AndroidAsyncCall<std::vector<std::string>>(_sdk, "getBlobs", {}, &AndroidBlobStoreParsers::ParseBlobNames);
}

Future<QuorviaResult<WritePlayerBlobResult>> AndroidBlobStore::WritePlayerBlob(const std::string& name, const BlobContainer& blob) {
    QvLog::Log("WriteBlob name: " + name);
    std::optional<std::string> base64;
    if (blob.Blob()) {
        base64 = engine::Base64::Encode(*blob.Blob());
        // The save itself stays out of the log: its length tells enough.
        QvLog::Log("  base64String : (" + std::to_string(base64->size()) + ")");
    }
    return AndroidAsyncCall<WritePlayerBlobResult>(_sdk, "writeBlob", {name, engine::JavaValue(base64)},
                                                   &AndroidBlobStoreParsers::ParseWriteResult);
}

Future<QuorviaResult<ReadPlayerBlobResult>> AndroidBlobStore::ReadPlayerBlob(const std::string& name) {
    QvLog::Log("ReadBlob name: " + name);
    return AndroidAsyncCall<ReadPlayerBlobResult>(_sdk, "readBlob", {name}, &AndroidBlobStoreParsers::ParseReadResult);
}

Future<QuorviaResult<DeletePlayerBlobResult>> AndroidBlobStore::DeletePlayerBlob(const std::string& name) {
    QvLog::Log("DeleteBlob name: " + name);
    return AndroidAsyncCall<DeletePlayerBlobResult>(_sdk, "deleteBlob", {name}, &AndroidBlobStoreParsers::ParseDeleteResult);
}

Future<QuorviaResult<>> AndroidBlobStore::ResolveConflict(const std::string& name, ConflictResolution resolution) {
    QvLog::Log("ResolveConflict name: " + name + ", resolution: " + ConflictResolutionName(resolution));
    return AndroidAsyncCall(_sdk, "resolveConflict", {name, static_cast<std::int32_t>(resolution)});
}

} // namespace quorvia
