#pragma once
// The outcome every cloud-save callback carries, and the sync callback shape.
#include <functional>
#include <string>
#include <vector>

namespace kestrel {

enum class ResultCode {
    Success = 0,
    SuccessWithConflict = 1,
    Failure = 2,
    FailureItemNotInCloud = 3,
    FailureNoNetwork = 4,
    FailureItemNotInLocal = 5,
    FailureServerReturnNoBinary = 6,
    FailureNotEnoughCloudStorage = 7,
    FailureExceededUploadLimit = 8,
    FailureSlotIdNameInvalid = 9,
    FailureSlotSizeExceeded = 10,
};

const char* ToString(ResultCode code);

struct ResultCodeUtils {
    static bool IsSuccess(ResultCode code) { return static_cast<int>(code) < 2; }
};

// (result, file ids); an empty function is a missing callback.
using SyncResponse = std::function<void(ResultCode, const std::vector<std::string>&)>;

} // namespace kestrel
