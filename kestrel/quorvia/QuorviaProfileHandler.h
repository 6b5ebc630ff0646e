#pragma once
// Who is signed in on the platform, for the game: the start-up splash waits until a
// profile read has finished (signed in, or failed and going on offline), and the
// registered receivers hear when analytics starts or stops, when the profile
// switched and which language it prefers. Kept across scene loads.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "kestrel/core/Service.h"
#include "kestrel/quorvia/IQuorviaProfileChangeReceiver.h"

namespace quorvia {
class CurrentProfile;
}

namespace kestrel {

class QuorviaProfileHandler : public Service<QuorviaProfileHandler> {
public:
    static constexpr const char* GamerIdPreferenceKey = "QuorviaGamerID";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool IsAuthenticated() const { return _isAuthenticated; }
    const std::optional<std::string>& CurrentPlayerId() const { return _currentPlayerId; }
    // The last profile read failed: the game goes on offline instead of waiting for a sign-in.
    bool HasProfileReadFailed() const { return _profileReadFailed; }
    // The profile's preferred language code, despite the name; none without a profile.
    std::optional<std::string> CurrentProfileCountryCode() const;

    void AddProfileChangeReceiver(IQuorviaProfileChangeReceiver* receiver);
    void RemoveProfileChangeReceiver(IQuorviaProfileChangeReceiver* receiver);
    void SetQuorviaLocale(const std::string& languageCode);
    void ResetPreferredLocale();

    engine::Event<const std::string&>& OnAuthenticated() { return _onAuthenticated; }
    engine::Event<int, const std::string&>& OnProfileReadFailed() { return _onProfileReadFailed; }

    // The platform reported a signed-in profile (main thread, after the account system).
    void OnProfileSignedIn();

private:
    void OnAccountChanged(const std::string& previousAccountId, const std::string& newAccountId);

    bool _isAuthenticated = false;
    bool _profileReadFailed = false;
    std::optional<std::string> _currentPlayerId;
    std::shared_ptr<quorvia::CurrentProfile> currentProfile;
    std::vector<IQuorviaProfileChangeReceiver*> profileChangeReceivers;
    engine::Event<const std::string&> _onAuthenticated;
    engine::Event<int, const std::string&> _onProfileReadFailed;
    bool _listensToAccounts = false;
};

} // namespace kestrel
