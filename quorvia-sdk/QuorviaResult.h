#pragma once
// The result of a platform call: data or an error, never both. Callers test Error first.
// QuorviaResult<> is the untyped result of a call that returns no data.
#include "quorvia-sdk/QuorviaError.h"

#include <optional>
#include <string>
#include <utility>

namespace quorvia {

template <typename T = void>
class QuorviaResult {
public:
    explicit QuorviaResult(QuorviaError error) : _error(std::move(error)) {}
    QuorviaResult(std::int32_t code, std::optional<std::string> message) : _error(QuorviaError(code, std::move(message))) {}
    explicit QuorviaResult(T data) : _data(std::move(data)) {}

    const std::optional<T>& Data() const { return _data; }
    const std::optional<QuorviaError>& Error() const { return _error; }

private:
    std::optional<T> _data;
    std::optional<QuorviaError> _error;
};

template <>
class QuorviaResult<void> {
public:
    QuorviaResult() = default;
    explicit QuorviaResult(QuorviaError error) : _error(std::move(error)) {}
    explicit QuorviaResult(std::optional<QuorviaError> error) : _error(std::move(error)) {}
    QuorviaResult(std::int32_t code, std::optional<std::string> message) : _error(QuorviaError(code, std::move(message))) {}

    const std::optional<QuorviaError>& Error() const { return _error; }

private:
    std::optional<QuorviaError> _error;
};

} // namespace quorvia
