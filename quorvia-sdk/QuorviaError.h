#pragma once
// An error of a platform call: the platform's code and, when it gave one, its message.
#include <cstdint>
#include <optional>
#include <string>

namespace quorvia {

struct QuorviaError {
    std::int32_t code = 0;
    std::optional<std::string> message;

    explicit QuorviaError(std::int32_t errorCode) : code(errorCode) {}
    QuorviaError(std::int32_t errorCode, std::optional<std::string> errorMessage) : code(errorCode), message(std::move(errorMessage)) {}

    bool operator==(const QuorviaError&) const = default;
};

} // namespace quorvia
