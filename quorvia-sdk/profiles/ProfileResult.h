#pragma once
// One entry of a profile look-up: the profile or the error; one of the two is set.
#include "quorvia-sdk/QuorviaError.h"
#include "quorvia-sdk/profiles/Profile.h"

#include <optional>

namespace quorvia {

class ProfileResult {
public:
    explicit ProfileResult(QuorviaError error) : _error(std::move(error)) {}
    explicit ProfileResult(quorvia::Profile profile) : _profile(std::move(profile)) {}

    const std::optional<QuorviaError>& Error() const { return _error; }
    const std::optional<quorvia::Profile>& Profile() const { return _profile; }

private:
    std::optional<QuorviaError> _error;
    std::optional<quorvia::Profile> _profile;
};

} // namespace quorvia
