#pragma once
// Reads the platform's result objects: a field "error" ({int code, String message} or
// null) and a field "data", read only without an error. A reply that cannot be read at
// all becomes an Internal error, so no request waits for ever on a broken answer.
#include "engine/platform/JavaValue.h"
#include "quorvia-sdk/ErrorCodes.h"
#include "quorvia-sdk/QuorviaResult.h"

#include <functional>
#include <optional>
#include <string>

namespace quorvia {

class AndroidJavaConverter {
public:
    // Turns the reply's data into the call's result: the data, or an Internal error for
    // data it cannot read.
    template <typename T>
    using Parser = std::function<QuorviaResult<T>(const engine::JavaValue& data)>;

    template <typename T>
    static QuorviaResult<T> toQuorviaResult(const engine::JavaValue& resultObject, const Parser<T>& parser) {
        std::optional<QuorviaError> error = ReadError(resultObject);
        if (error) {
            return QuorviaResult<T>(std::move(*error));
        }
        return parser(ReadData(resultObject));
    }

    static QuorviaResult<> toUntypedQuorviaResult(const engine::JavaValue& resultObject);

    // The reply's error, an Internal error for a reply that is not a readable result
    // object, or nothing.
    static std::optional<QuorviaError> ReadError(const engine::JavaValue& resultObject);
    static engine::JavaValue ReadData(const engine::JavaValue& resultObject);

    // The Internal error of an unreadable reply; `what` says what could not be read.
    static QuorviaError Unreadable(const std::string& what);

    // The data's toString, for replies whose data is a single value.
    static QuorviaResult<std::string> ParseText(const engine::JavaValue& data);
};

} // namespace quorvia
