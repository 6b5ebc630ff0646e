#pragma once
// The platform adapter's sample profile-change receiver: registered with the
// profile handler while it exists; it hears the changes and acts on none.
#include "engine/core/Component.h"
#include "kestrel/quorvia/IQuorviaProfileChangeReceiver.h"

namespace kestrel {

class SampleQuorviaProfileChangeListener : public engine::Component, public IQuorviaProfileChangeReceiver {
public:
    void Start() override;
    void OnDestroy() override;

    void ProfileChanged(const std::string& currentPlayerId, const std::string& previousPlayerId) override;
    void StartAnalytics(const std::string&) override {}
    void StopAnalytics() override {}
    void ProfileLocaleChanged(const std::string& languageCode) override;

    int changesHeard() const { return _changesHeard; }

private:
    bool _registered = false;
    int _changesHeard = 0;
};

} // namespace kestrel
