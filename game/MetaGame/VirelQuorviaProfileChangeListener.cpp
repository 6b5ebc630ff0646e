/*
 * Passes the platform's profile events on to the game. Start registers the component with the
 * profile handler, which then calls the receiver methods until OnDestroy takes it off again.
 * Analytics calls go straight to AnalyticsService. A changed profile language is first mapped to
 * one of the game's codes and then given to SettingsPref::SetLanguage together with the account
 * id.
 */
#include "game/MetaGame/VirelQuorviaProfileChangeListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/MetaGame/SettingsPref.h"
#include "kestrel/cloud/CloudConstant.h"
#include "kestrel/quorvia/LanguageMapping.h"
#include "kestrel/quorvia/QuorviaProfileHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(VirelQuorviaProfileChangeListener);

void VirelQuorviaProfileChangeListener::Start() {
    if (kestrel::Service<kestrel::QuorviaProfileHandler>::IsValid()) {
        kestrel::Service<kestrel::QuorviaProfileHandler>::Instance()->AddProfileChangeReceiver(this);
        // Remembered so that OnDestroy removes only a registration that was really made.
        _registered = true;
    }
}

void VirelQuorviaProfileChangeListener::OnDestroy() {
    // The handler is checked again because it may have gone since Start.
    if (_registered && kestrel::Service<kestrel::QuorviaProfileHandler>::IsValid()) {
        kestrel::Service<kestrel::QuorviaProfileHandler>::Instance()->RemoveProfileChangeReceiver(this);
    }
    Service<VirelQuorviaProfileChangeListener>::OnDestroy();
}

bool VirelQuorviaProfileChangeListener::IsUserAuthenticated() const {
    return kestrel::Service<kestrel::QuorviaProfileHandler>::IsValid() &&
           kestrel::Service<kestrel::QuorviaProfileHandler>::Instance()->IsAuthenticated();
}

// A change of player needs no work here; analytics have their own start and stop calls, and the
// language arrives through ProfileLocaleChanged.
void VirelQuorviaProfileChangeListener::ProfileChanged(const std::string&, const std::string&) {}

void VirelQuorviaProfileChangeListener::StartAnalytics(const std::string& playerId) {
    AnalyticsService::StartAnalyticsForQuorvia(playerId);
}

void VirelQuorviaProfileChangeListener::StopAnalytics() { AnalyticsService::StopAnalytics(); }

std::string VirelQuorviaProfileChangeListener::GameLanguageFor(const std::string& languageCode) {
    using Case = kestrel::LanguageMapping::SpecialLanguageCase;
    // Several regional variants share one game language: both Portuguese ones give "pt", both
    // French ones "fr". Spanish stays split, with "es-US" for Latin America and "es" for Spain.
    switch (kestrel::LanguageMapping::CheckVariant(languageCode)) {
        case Case::SpanishLatam: return "es-US";
        case Case::EuropeanSpanishOrCastilian: return "es";
        case Case::PortugalPortuguese:
        case Case::BrazilianPortuguese: return "pt";
        case Case::SimplifiedChinese:
        case Case::TraditionalChinese: return "zh-Hant";
        case Case::EnglishUS:
        case Case::EnglishGB:
        case Case::EnglishNewZealand:
        case Case::EnglishIndian:
        case Case::EnglishAustralia: return "en";
        case Case::FrenchFrance:
        case Case::FrenchCanadian: return "fr";
        case Case::NoVariant: break;
    }
    // A code without a variant passes through unchanged; SetLanguage then falls back to "en" if no
    // locale has it.
    return languageCode;
}

// The account id is read from the store and not from SettingsPref's cache, which may still hold
// the id from the last Load. SetLanguage then caches this id and stores the language under it.
void VirelQuorviaProfileChangeListener::ProfileLocaleChanged(const std::string& languageCode) {
    SettingsPref::SetLanguage(GameLanguageFor(languageCode),
                              engine::PlayerPrefs::GetString(kestrel::CloudConstant::CURRENT_ACCOUNT_KEY, ""));
}

} // namespace virel
