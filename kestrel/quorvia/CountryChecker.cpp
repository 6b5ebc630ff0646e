#include "kestrel/quorvia/CountryChecker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace kestrel {

namespace {

constexpr std::array<std::string_view, 27> EuCountries = {"at", "be", "bg", "cy", "cz", "de", "dk", "ee", "es",
                                                          "fi", "fr", "gr", "hr", "hu", "ie", "it", "lt", "lu",
                                                          "lv", "mt", "nl", "pl", "pt", "ro", "se", "si", "sk"};
constexpr std::array<std::string_view, 3> AlwaysIgnored = {"gb", "uk", "kr"};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

} // namespace

bool CountryChecker::IsCountryInEu(const std::string& countryCode) { return Contains(EuCountries, Lower(countryCode)); }

bool CountryChecker::ShouldIgnoreCountry(const std::string& countryCode) {
    return Contains(AlwaysIgnored, Lower(countryCode)) || IsCountryInEu(countryCode);
}

bool CountryChecker::ShouldIgnoreCountryForAnalytics(const std::string& countryCode) {
    return ShouldIgnoreCountry(countryCode);
}

} // namespace kestrel
