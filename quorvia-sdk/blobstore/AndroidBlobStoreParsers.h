#pragma once
// Readers of the platform's blob-store replies. Each gives an Internal error for a reply
// it cannot read. Logs show blob names, lengths and time stamps, never a blob's content.
#include "engine/platform/JavaValue.h"
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/blobstore/BlobContainer.h"
#include "quorvia-sdk/blobstore/Conflict.h"
#include "quorvia-sdk/blobstore/DeletePlayerBlobResult.h"
#include "quorvia-sdk/blobstore/ReadPlayerBlobResult.h"
#include "quorvia-sdk/blobstore/WritePlayerBlobResult.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvia {

class AndroidBlobStoreParsers {
public:
    // Null gives an absent container; otherwise "serverSyncTimestamp" and "base64String".
    static QuorviaResult<std::optional<BlobContainer>> ParseBlobContainer(const engine::JavaValue& object, const std::string& infoTag);
    // Null gives an absent conflict; otherwise its "local" and "remote" containers.
    static QuorviaResult<std::optional<Conflict>> ParseConflict(const engine::JavaValue& object);

    static QuorviaResult<std::vector<std::string>> ParseBlobNames(const engine::JavaValue& data);
    static QuorviaResult<WritePlayerBlobResult> ParseWriteResult(const engine::JavaValue& data);
    static QuorviaResult<ReadPlayerBlobResult> ParseReadResult(const engine::JavaValue& data);
    static QuorviaResult<DeletePlayerBlobResult> ParseDeleteResult(const engine::JavaValue& data);

    static void LogBase64String(const std::string& tag, const std::optional<std::string>& text);
    static void LogDecoded(const std::string& tag, const std::optional<BlobContainer>& container);
};

} // namespace quorvia
