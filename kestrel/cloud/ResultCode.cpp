#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

const char* ToString(ResultCode code) {
    switch (code) {
    case ResultCode::Success: return "Success";
    case ResultCode::SuccessWithConflict: return "SuccessWithConflict";
    case ResultCode::Failure: return "Failure";
    case ResultCode::FailureItemNotInCloud: return "FailureItemNotInCloud";
    case ResultCode::FailureNoNetwork: return "FailureNoNetwork";
    case ResultCode::FailureItemNotInLocal: return "FailureItemNotInLocal";
    case ResultCode::FailureServerReturnNoBinary: return "FailureServerReturnNoBinary";
    case ResultCode::FailureNotEnoughCloudStorage: return "FailureNotEnoughCloudStorage";
    case ResultCode::FailureExceededUploadLimit: return "FailureExceededUploadLimit";
    case ResultCode::FailureSlotIdNameInvalid: return "FailureSlotIdNameInvalid";
    case ResultCode::FailureSlotSizeExceeded: return "FailureSlotSizeExceeded";
    }
    return "Unknown";
}

} // namespace kestrel
