#pragma once
// Told by the profile handler when the signed-in profile starts, stops or switches.
#include <string>

namespace kestrel {

class IQuorviaProfileChangeReceiver {
public:
    virtual ~IQuorviaProfileChangeReceiver() = default;
    virtual void ProfileChanged(const std::string& currentPlayerId, const std::string& previousPlayerId) = 0;
    virtual void StartAnalytics(const std::string& playerId) = 0;
    virtual void StopAnalytics() = 0;
    virtual void ProfileLocaleChanged(const std::string& languageCode) = 0;
};

} // namespace kestrel
