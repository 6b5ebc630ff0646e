#pragma once
// What an authentication reports, and the callback and event shapes of accounts.
#include <functional>
#include <string>

#include "kestrel/cloud/ResultCode.h"

namespace kestrel {

struct AuthenticationResponseData {
    std::string accountId;
    int platformResultCode = -1;
    std::string errorMessage;
    std::string previousAccountId;

    AuthenticationResponseData() = default;
    explicit AuthenticationResponseData(std::string id) : accountId(std::move(id)) {}
    AuthenticationResponseData(std::string id, int platformCode, std::string error, std::string previous)
        : accountId(std::move(id)),
          platformResultCode(platformCode),
          errorMessage(std::move(error)),
          previousAccountId(std::move(previous)) {}
};

using AuthenticationResponseDelegate = std::function<void(ResultCode, const AuthenticationResponseData&)>;

} // namespace kestrel
