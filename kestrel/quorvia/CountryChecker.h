#pragma once
// Tests of two-letter country codes; letter case is ignored.
#include <string>

namespace kestrel {

class CountryChecker {
public:
    static bool IsCountryInEu(const std::string& countryCode);
    static bool ShouldIgnoreCountry(const std::string& countryCode);
    static bool ShouldIgnoreCountryForAnalytics(const std::string& countryCode);
};

} // namespace kestrel
