#pragma once
// Names of the error codes: "Ok" without an error, "UnknownErrorCode" for a code without one.
#include "quorvia-sdk/QuorviaResult.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvia {

class ErrorCodeStrings {
public:
    template <typename T>
    static std::string GetErrorString(const QuorviaResult<T>& result) {
        return GetErrorString(result.Error());
    }
    static std::string GetErrorString(const std::optional<QuorviaError>& error);
    static std::string GetErrorString(std::int32_t code);
};

} // namespace quorvia
