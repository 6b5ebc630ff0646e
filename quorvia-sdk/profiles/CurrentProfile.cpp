#include "quorvia-sdk/profiles/CurrentProfile.h"

#include "quorvia-sdk/ErrorCodes.h"

namespace quorvia {

QuorviaResult<std::string> CurrentProfile::GetLegacyGamerProfileID() const {
    return QuorviaResult<std::string>(ErrorCodes::Common::NotSupported, std::string("Not supported on this platform"));
}

QuorviaResult<std::string> CurrentProfile::GetLegacyGamerAccessToken() const {
    return QuorviaResult<std::string>(ErrorCodes::Common::NotSupported, std::string("Not supported on this platform"));
}

} // namespace quorvia
