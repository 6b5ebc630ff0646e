#pragma once
// The cloud-save account of this edition: the signed-in profile's player id.
// Every authentication asked for while one is open is answered by the same check.
#include <optional>
#include <string>
#include <vector>

#include "kestrel/cloud/AccountSystem.h"

namespace quorvia {
class CurrentProfile;
}

namespace kestrel {

class QuorviaConfig;

class QuorviaAccountSystem : public AccountSystem, public IInitialiseSystem {
public:
    explicit QuorviaAccountSystem(CloudService* service);
    ~QuorviaAccountSystem() override;

    bool IsAuthenticated() const override { return authenticated; }
    void Authenticate(AuthenticationResponseDelegate callback) override;
    void RecheckAccountId() override {}
    void Initialise() override;
    void SetEditorQuorviaProfileFromConfig() {}

    bool callingAuthenticate() const { return !authenticationResponseCallbacks.empty(); }

    // The platform reported a signed-in profile (main thread).
    void OnProfileSignedIn();

private:
    void Check(const quorvia::CurrentProfile* profile, const std::vector<AuthenticationResponseDelegate>& callbacks,
               bool requestInProgress);
    void Answer(const std::vector<AuthenticationResponseDelegate>& callbacks, ResultCode code,
                const AuthenticationResponseData& data);

    bool authenticated = false;
    std::vector<AuthenticationResponseDelegate> authenticationResponseCallbacks;
    QuorviaConfig* config = nullptr;
    std::optional<std::string> cachedPlayerID;
};

} // namespace kestrel
