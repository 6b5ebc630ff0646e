#pragma once
// The profile signed in on this device. Where the platform has no legacy gamer profile,
// both legacy queries answer NotSupported.
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/profiles/Profile.h"

#include <string>

namespace quorvia {

class CurrentProfile : public Profile {
public:
    CurrentProfile(std::string playerId, std::string handle, std::string preferredLanguage)
        : Profile(std::move(playerId), std::move(handle)), _preferredLanguage(std::move(preferredLanguage)) {}

    // A language code as the platform gives it: "fr", "en-US", "zh-Hant".
    const std::string& PreferredLanguage() const { return _preferredLanguage; }

    virtual QuorviaResult<std::string> GetLegacyGamerProfileID() const;
    virtual QuorviaResult<std::string> GetLegacyGamerAccessToken() const;

private:
    std::string _preferredLanguage;
};

} // namespace quorvia
