#include "kestrel/quorvia/QuorviaAccountSystem.h"

#include "kestrel/cloud/BaseCloudConfig.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/core/D.h"
#include "kestrel/quorvia/QuorviaConfig.h"
#include "kestrel/quorvia/QuorviaSignInReport.h"
#include "quorvia-sdk/QuorviaGamesSdk.h"

namespace kestrel {

QuorviaAccountSystem::QuorviaAccountSystem(CloudService* service) : AccountSystem(service) {
    QuorviaSignInReport::Hook();
    QuorviaSignInReport::Accounts().Add(this, [this] { OnProfileSignedIn(); }, engine::ListenerLifetime::Persistent);
}

QuorviaAccountSystem::~QuorviaAccountSystem() { QuorviaSignInReport::Accounts().RemoveAll(this); }

void QuorviaAccountSystem::Initialise() {
    config = _cloudService ? dynamic_cast<QuorviaConfig*>(_cloudService->GetComponentData<BaseCloudConfig>()) : nullptr;
    cachedPlayerID.reset();
}

void QuorviaAccountSystem::Authenticate(AuthenticationResponseDelegate callback) {
    authenticationResponseCallbacks.push_back(std::move(callback));
    if (authenticationResponseCallbacks.size() > 1) {
        return;  // answered with the first, by the same check
    }
    // The platform reports once per sign-in: a request made after that report, or where no
    // platform library exists to report, would wait for ever.
    if (QuorviaSignInReport::HasReported() || !quorvia::QuorviaGamesSdk::Instance().IsProfilesFeatureSupported()) {
        OnProfileSignedIn();
    }
}

void QuorviaAccountSystem::OnProfileSignedIn() {
    const quorvia::QuorviaResult<std::shared_ptr<quorvia::CurrentProfile>> reply =
        quorvia::QuorviaGamesSdk::Instance().ProfilesApi().GetCurrentProfile();
    const bool requestInProgress = callingAuthenticate();
    std::vector<AuthenticationResponseDelegate> callbacks;
    callbacks.swap(authenticationResponseCallbacks);
    if (!reply.Data() || !*reply.Data()) {
        const int code = reply.Error() ? reply.Error()->code : 0;
        const std::string message = reply.Error() ? reply.Error()->message.value_or(std::string()) : std::string();
        D::Error("Error getting current profile. This should not happen.", code, message);
        authenticated = false;
        // Answered, so that start-up goes on offline instead of waiting.
        Answer(callbacks, ResultCode::Failure, AuthenticationResponseData(std::string(), code, message, std::string()));
        return;
    }
    Check(reply.Data()->get(), callbacks, requestInProgress);
}

void QuorviaAccountSystem::Check(const quorvia::CurrentProfile* profile,
                                 const std::vector<AuthenticationResponseDelegate>& callbacks,
                                 bool requestInProgress) {
    authenticated = false;
    if (profile == nullptr) {
        Answer(callbacks, ResultCode::Failure,
               AuthenticationResponseData(std::string(), 0, "Authentication failed", std::string()));
        return;
    }
    authenticated = true;
    if (cachedPlayerID && *cachedPlayerID == profile->PlayerID() && !requestInProgress) {
        return;
    }
    cachedPlayerID = profile->PlayerID();
    std::string accountId = *cachedPlayerID;
    if (config && config->useObsoleteGamerProfileId) {
        const auto legacy = profile->GetLegacyGamerProfileID();
        if (legacy.Data() && !legacy.Data()->empty()) {
            accountId = *legacy.Data();
        }
    }
    Answer(callbacks, ResultCode::Success, AuthenticationResponseData(accountId, 0, std::string(), std::string()));
}

void QuorviaAccountSystem::Answer(const std::vector<AuthenticationResponseDelegate>& callbacks, ResultCode code,
                                  const AuthenticationResponseData& data) {
    if (callbacks.empty()) {
        InternalAuthenticateFinished(nullptr, code, data);
        return;
    }
    // The account is stored and announced once; every waiting request hears the same outcome.
    ResultCode first = code;
    AuthenticationResponseData answered = data;
    InternalAuthenticateFinished(
        [&first, &answered, callback = callbacks.front()](ResultCode result, const AuthenticationResponseData& response) {
            first = result;
            answered = response;
            if (callback) {
                callback(result, response);
            }
        },
        code, data);
    for (std::size_t i = 1; i < callbacks.size(); ++i) {
        if (callbacks[i]) {
            callbacks[i](first, answered);
        }
    }
}

} // namespace kestrel
