#pragma once
// The game's receiver of the platform's profile events: analytics follow the
// signed-in player, and the profile's language becomes the game's language
// for that profile (a language chosen in the game still wins).
#include <string>

#include "kestrel/core/Service.h"
#include "kestrel/quorvia/IQuorviaProfileChangeReceiver.h"

namespace virel {

class VirelQuorviaProfileChangeListener : public kestrel::Service<VirelQuorviaProfileChangeListener>,
                                          public kestrel::IQuorviaProfileChangeReceiver {
public:
    void Start() override;
    void OnDestroy() override;

    bool IsUserAuthenticated() const;

    void ProfileChanged(const std::string& currentPlayerId, const std::string& previousPlayerId) override;
    void StartAnalytics(const std::string& playerId) override;
    void StopAnalytics() override;
    void ProfileLocaleChanged(const std::string& languageCode) override;

    // The game's language code for a profile's code.
    static std::string GameLanguageFor(const std::string& languageCode);

private:
    bool _registered = false;
};

} // namespace virel
