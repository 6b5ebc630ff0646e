#include <gtest/gtest.h>

#include "kestrel/quorvia/CountryChecker.h"
#include "kestrel/quorvia/LanguageMapping.h"

namespace {

using kestrel::LanguageMapping;
using Case = LanguageMapping::SpecialLanguageCase;

TEST(LanguageMapping, CheckVariantSortsCodesByLanguageAndRegionIgnoringCase) {
    const std::vector<std::pair<std::string, Case>> cases = {
        {"en", Case::EnglishUS},          {"en-GB", Case::EnglishGB},           {"EN-gb", Case::EnglishGB},
        {"en-ca", Case::EnglishUS},       {"en-AU", Case::EnglishAustralia},    {"en-IN", Case::EnglishIndian},
        {"en-NZ", Case::EnglishNewZealand}, {"es", Case::SpanishLatam},         {"es-ES", Case::EuropeanSpanishOrCastilian},
        {"es-ad", Case::EuropeanSpanishOrCastilian}, {"es-MX", Case::SpanishLatam}, {"pt", Case::BrazilianPortuguese},
        {"pt-AO", Case::PortugalPortuguese}, {"pt-BR", Case::BrazilianPortuguese}, {"fr-CA", Case::FrenchCanadian},
        {"fr-BE", Case::FrenchFrance},    {"fr", Case::FrenchFrance},           {"zh-Hant", Case::TraditionalChinese},
        {"zh-hans", Case::SimplifiedChinese}, {"zh-TW", Case::NoVariant},       {"-en", Case::NoVariant},
        {"", Case::NoVariant},            {"de-DE", Case::NoVariant},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(LanguageMapping::CheckVariant(code), expected) << code;
    }
}

TEST(CountryChecker, IgnoresTheEuTheUkAndKoreaInAnyLetterCase) {
    using kestrel::CountryChecker;
    for (const char* code : {"uk", "GB", "kr", "de", "DE", "Sk", "at"}) {
        EXPECT_TRUE(CountryChecker::ShouldIgnoreCountry(code)) << code;
        EXPECT_TRUE(CountryChecker::ShouldIgnoreCountryForAnalytics(code)) << code;
    }
    for (const char* code : {"us", "ch", "no", ""}) {
        EXPECT_FALSE(CountryChecker::ShouldIgnoreCountry(code)) << code;
    }
    EXPECT_TRUE(CountryChecker::IsCountryInEu("FR"));
    EXPECT_FALSE(CountryChecker::IsCountryInEu("gb"));
}

} // namespace
