#pragma once
// Who is signed in, other players' profiles, and the profile's preferred language.
#include "quorvia-sdk/Future.h"
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/profiles/CurrentProfile.h"
#include "quorvia-sdk/profiles/ProfileResult.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {

class IProfilesApi {
public:
    virtual ~IProfilesApi() = default;
    // Synchronous: asks the platform on the calling thread.
    virtual QuorviaResult<std::shared_ptr<CurrentProfile>> GetCurrentProfile() = 0;
    virtual Future<QuorviaResult<std::map<std::string, ProfileResult>>> GetProfiles(const std::vector<std::string>& playerIDs) = 0;
    virtual Future<QuorviaResult<std::string>> SetPreferredLanguage(const std::string& preferredLanguage) = 0;
    virtual Future<QuorviaResult<std::string>> ResetPreferredLanguage() = 0;
};

} // namespace quorvia
