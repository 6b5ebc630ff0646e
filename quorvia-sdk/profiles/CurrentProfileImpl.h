#pragma once
// The platform's current profile: the legacy queries ask the platform again every time.
#include "quorvia-sdk/profiles/CurrentProfile.h"

#include <functional>

namespace quorvia {

class CurrentProfileImpl : public CurrentProfile {
public:
    using Reader = std::function<QuorviaResult<std::string>()>;

    CurrentProfileImpl(std::string playerId, std::string handle, std::string preferredLanguage, Reader legacyGamerProfileID,
                       Reader legacyGamerAccessToken);

    QuorviaResult<std::string> GetLegacyGamerProfileID() const override;
    QuorviaResult<std::string> GetLegacyGamerAccessToken() const override;

private:
    Reader _legacyGamerProfileID;
    Reader _legacyGamerAccessToken;
};

} // namespace quorvia
