#pragma once
// Base of the platform's own profiles implementation.
#include "quorvia-sdk/profiles/IProfilesApi.h"

namespace quorvia {

class ProfilesApi : public IProfilesApi {
public:
    QuorviaResult<std::shared_ptr<CurrentProfile>> GetCurrentProfile() override = 0;
    Future<QuorviaResult<std::map<std::string, ProfileResult>>> GetProfiles(const std::vector<std::string>& playerIDs) override = 0;
    Future<QuorviaResult<std::string>> SetPreferredLanguage(const std::string& preferredLanguage) override = 0;
    Future<QuorviaResult<std::string>> ResetPreferredLanguage() override = 0;
};

} // namespace quorvia
