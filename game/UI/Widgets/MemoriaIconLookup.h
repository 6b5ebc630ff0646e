#pragma once
// The memoria icons, one sprite name per MemoriaTypes value in the order of the
// values (entry 0 is the icon of None). Designer data: {"_icons": [names]}.
#include <string>
#include <vector>

#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

class MemoriaIconLookup {
public:
    // The sprite name, or "" for none (a negative value or one beyond the table).
    std::string GetIcon(MemoriaTypes memoria) const;

    const std::vector<std::string>& Icons() const { return _icons; }
    void SetIcons(std::vector<std::string> icons) { _icons = std::move(icons); }
    static MemoriaIconLookup Load(const std::string& assetName);

private:
    std::vector<std::string> _icons;
};

} // namespace virel
