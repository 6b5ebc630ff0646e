#pragma once
// A language the game ships: its code (the folder of its string tables), its
// display name and whether its script runs right to left.
#include <string>

#include "engine/io/Json.h"

namespace engine {

struct Locale {
    std::string code;  // "en", "ar", "th" ...
    std::string name;
    bool rightToLeft = false;

    bool IsValid() const { return !code.empty(); }
    friend bool operator==(const Locale&, const Locale&) = default;
};

ENGINE_JSON_FIELDS(Locale, code, name, rightToLeft)

} // namespace engine
