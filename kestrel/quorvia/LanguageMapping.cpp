#include "kestrel/quorvia/LanguageMapping.h"

#include <algorithm>
#include <cctype>

namespace kestrel {

const std::vector<std::string> LanguageMapping::SpanishSpainLanguageCountries = {"ES", "GQ", "PH", "AD"};
const std::vector<std::string> LanguageMapping::PortuguesePortugalLanguageCountries = {"PT", "AO", "CV", "GW",
                                                                                       "MO", "MZ", "ST", "TL"};

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool InList(const std::vector<std::string>& list, const std::string& lowerRegion) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return Lower(entry) == lowerRegion; });
}

} // namespace

LanguageMapping::SpecialLanguageCase LanguageMapping::CheckVariant(const std::string& fullLanguageCode) {
    const std::string code = Lower(fullLanguageCode);
    const std::size_t dash = code.find('-');
    const bool hasRegion = dash != std::string::npos && dash > 0;
    const std::string language = hasRegion ? code.substr(0, dash) : code;
    const std::string region = hasRegion ? code.substr(dash + 1) : std::string();

    if (language == "en") {
        if (region == "gb") return SpecialLanguageCase::EnglishGB;
        if (region == "au") return SpecialLanguageCase::EnglishAustralia;
        if (region == "in") return SpecialLanguageCase::EnglishIndian;
        if (region == "nz") return SpecialLanguageCase::EnglishNewZealand;
        return SpecialLanguageCase::EnglishUS;
    }
    if (language == "es") {
        return hasRegion && InList(SpanishSpainLanguageCountries, region) ? SpecialLanguageCase::EuropeanSpanishOrCastilian
                                                                          : SpecialLanguageCase::SpanishLatam;
    }
    if (language == "pt") {
        return hasRegion && InList(PortuguesePortugalLanguageCountries, region) ? SpecialLanguageCase::PortugalPortuguese
                                                                                : SpecialLanguageCase::BrazilianPortuguese;
    }
    if (language == "fr") {
        return region == "ca" ? SpecialLanguageCase::FrenchCanadian : SpecialLanguageCase::FrenchFrance;
    }
    if (code == "zh-hans") return SpecialLanguageCase::SimplifiedChinese;
    if (code == "zh-hant") return SpecialLanguageCase::TraditionalChinese;
    return SpecialLanguageCase::NoVariant;
}

} // namespace kestrel
