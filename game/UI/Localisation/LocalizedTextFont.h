#pragma once
// A font chosen per locale: the font family (a family of data/fonts/fonts.json)
// named for the locale's code, else the default family.
//
// JSON: {"defaultFont": "Default", "locales": {"th": "Thai"}}.
#include <map>
#include <string>
#include <string_view>

#include "engine/io/Json.h"

namespace virel {

struct LocalizedTextFont {
    std::string defaultFont = "Default";
    std::map<std::string, std::string> locales;

    // The family for the locale; the default one for a locale without its own.
    const std::string& GetFont(std::string_view localeCode) const;
};

ENGINE_JSON_FIELDS(LocalizedTextFont, defaultFont, locales)

} // namespace virel
