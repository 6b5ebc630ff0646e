#pragma once
// The ability icons, one sprite name per AbilityTypes value in the order of the
// values; the last entry is the icon of None. Designer data: {"_icons": [names]}.
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"

namespace virel {

class AbilityIconLookup {
public:
    // The sprite name, or "" for none (an ability beyond the table, or an empty table for None).
    std::string GetIcon(AbilityTypes ability) const;

    const std::vector<std::string>& Icons() const { return _icons; }
    void SetIcons(std::vector<std::string> icons) { _icons = std::move(icons); }
    // Logged and empty when the document is missing or malformed.
    static AbilityIconLookup Load(const std::string& assetName);

private:
    std::vector<std::string> _icons;
};

} // namespace virel
