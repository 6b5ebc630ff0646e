#include "quorvia-sdk/profiles/CurrentProfileImpl.h"

namespace quorvia {

CurrentProfileImpl::CurrentProfileImpl(std::string playerId, std::string handle, std::string preferredLanguage,
                                       Reader legacyGamerProfileID, Reader legacyGamerAccessToken)
    : CurrentProfile(std::move(playerId), std::move(handle), std::move(preferredLanguage)),
      _legacyGamerProfileID(std::move(legacyGamerProfileID)),
      _legacyGamerAccessToken(std::move(legacyGamerAccessToken)) {}

QuorviaResult<std::string> CurrentProfileImpl::GetLegacyGamerProfileID() const {
    return _legacyGamerProfileID ? _legacyGamerProfileID() : CurrentProfile::GetLegacyGamerProfileID();
}

QuorviaResult<std::string> CurrentProfileImpl::GetLegacyGamerAccessToken() const {
    return _legacyGamerAccessToken ? _legacyGamerAccessToken() : CurrentProfile::GetLegacyGamerAccessToken();
}

} // namespace quorvia
