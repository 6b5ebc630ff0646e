#pragma once
// Profiles over the platform's Java SDK object. The player id, handle and language are
// personal: they reach the caller, never the log.
#include "quorvia-sdk/profiles/ProfilesApi.h"

#include <memory>

namespace engine {
class JavaObject;
class JavaValue;
}

namespace quorvia {

class AndroidProfilesApi : public ProfilesApi {
public:
    explicit AndroidProfilesApi(std::shared_ptr<engine::JavaObject> sdk) : _sdk(std::move(sdk)) {}

    QuorviaResult<std::shared_ptr<CurrentProfile>> GetCurrentProfile() override;
    Future<QuorviaResult<std::map<std::string, ProfileResult>>> GetProfiles(const std::vector<std::string>& playerIDs) override;
    Future<QuorviaResult<std::string>> SetPreferredLanguage(const std::string& preferredLanguage) override;
    Future<QuorviaResult<std::string>> ResetPreferredLanguage() override;

    static QuorviaResult<std::shared_ptr<CurrentProfile>> ParseCurrentProfile(const engine::JavaValue& data);
    static QuorviaResult<std::map<std::string, ProfileResult>> ParseProfiles(const engine::JavaValue& data);

private:
    std::shared_ptr<engine::JavaObject> _sdk;
};

} // namespace quorvia
