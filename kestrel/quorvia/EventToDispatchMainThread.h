#pragma once
// One provider answer waiting for the main thread: the framework's reply handler
// to run, or the conflict hand-over, with what it is run with. The epoch is the
// provider's account epoch when the request was made.
#include <functional>

#include "kestrel/cloud/CloudResponseData.h"
#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

using InternalOperationDelegate = std::function<void(const ResponseDelegate&, ResultCode, const CloudResponseData&)>;
using InternalConflictOperation = std::function<void(ResultCode, const CloudResponseData&)>;

struct EventToDispatchMainThread {
    InternalOperationDelegate internalOperation;
    InternalConflictOperation internalConflictOperation;
    ResponseDelegate callback;
    ResultCode resultCode = ResultCode::Success;
    CloudResponseData responseData;
    unsigned epoch = 0;
};

} // namespace kestrel
