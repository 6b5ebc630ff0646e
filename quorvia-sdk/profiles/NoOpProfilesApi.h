#pragma once
// Profiles where the platform is absent: one editor profile, player "0", whose language
// can be set and reset; look-ups of other players fail.
#include "quorvia-sdk/profiles/IProfilesApi.h"

#include <mutex>

namespace quorvia {

class NoOpProfilesApi : public IProfilesApi {
public:
    NoOpProfilesApi();

    QuorviaResult<std::shared_ptr<CurrentProfile>> GetCurrentProfile() override;
    Future<QuorviaResult<std::map<std::string, ProfileResult>>> GetProfiles(const std::vector<std::string>& playerIDs) override;
    Future<QuorviaResult<std::string>> SetPreferredLanguage(const std::string& preferredLanguage) override;
    Future<QuorviaResult<std::string>> ResetPreferredLanguage() override;

private:
    Future<QuorviaResult<std::string>> ReplaceLanguage(const std::string& language);

    std::mutex _mutex;
    std::shared_ptr<CurrentProfile> _editorProfile;
};

} // namespace quorvia
