#include "kestrel/quorvia/SampleQuorviaProfileChangeListener.h"

#include "engine/core/ComponentRegistry.h"
#include "kestrel/quorvia/LanguageMapping.h"
#include "kestrel/quorvia/QuorviaProfileHandler.h"

namespace kestrel {

void SampleQuorviaProfileChangeListener::Start() {
    if (Service<QuorviaProfileHandler>::IsValid()) {
        Service<QuorviaProfileHandler>::Instance()->AddProfileChangeReceiver(this);
        _registered = true;
    }
}

void SampleQuorviaProfileChangeListener::OnDestroy() {
    if (_registered && Service<QuorviaProfileHandler>::IsValid()) {
        Service<QuorviaProfileHandler>::Instance()->RemoveProfileChangeReceiver(this);
    }
    _registered = false;
}

void SampleQuorviaProfileChangeListener::ProfileChanged(const std::string& currentPlayerId,
                                                        const std::string& previousPlayerId) {
    [[maybe_unused]] const bool switched = currentPlayerId != previousPlayerId;
    ++_changesHeard;
}

void SampleQuorviaProfileChangeListener::ProfileLocaleChanged(const std::string& languageCode) {
    [[maybe_unused]] const LanguageMapping::SpecialLanguageCase variant = LanguageMapping::CheckVariant(languageCode);
}

} // namespace kestrel

using kestrel::SampleQuorviaProfileChangeListener;
ENGINE_REGISTER_COMPONENT(SampleQuorviaProfileChangeListener);
