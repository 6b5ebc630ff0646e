#pragma once
// Sorts a profile's language code into the variants the game tells apart.
#include <string>
#include <vector>

namespace kestrel {

class LanguageMapping {
public:
    enum class SpecialLanguageCase {
        NoVariant = 0,
        SpanishLatam = 1,
        EuropeanSpanishOrCastilian = 2,
        PortugalPortuguese = 3,
        BrazilianPortuguese = 4,
        SimplifiedChinese = 5,
        TraditionalChinese = 6,
        EnglishUS = 7,
        EnglishGB = 8,
        EnglishNewZealand = 9,
        EnglishIndian = 10,
        EnglishAustralia = 11,
        FrenchFrance = 12,
        FrenchCanadian = 13,
    };

    static const std::vector<std::string> SpanishSpainLanguageCountries;
    static const std::vector<std::string> PortuguesePortugalLanguageCountries;

    // Letter case is ignored.
    static SpecialLanguageCase CheckVariant(const std::string& fullLanguageCode);
};

} // namespace kestrel
