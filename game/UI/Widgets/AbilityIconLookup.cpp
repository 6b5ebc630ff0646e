#include "game/UI/Widgets/AbilityIconLookup.h"

#include <optional>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

std::string AbilityIconLookup::GetIcon(AbilityTypes ability) const {
    const int value = static_cast<int>(ability);
    if (ability == AbilityTypes::None) {
        return _icons.empty() ? std::string() : _icons.back();
    }
    if (value < 0 || value >= static_cast<int>(_icons.size())) {
        return std::string();
    }
    return _icons[value];
}

AbilityIconLookup AbilityIconLookup::Load(const std::string& assetName) {
    AbilityIconLookup lookup;
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document || !document->is_object() || !document->contains("_icons") || !(*document)["_icons"].is_array()) {
        VirelLog::Error("The ability icon table '" + assetName + "' could not be read; no ability shows an icon");
        return lookup;
    }
    for (const engine::Json& entry : (*document)["_icons"]) {
        lookup._icons.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
    }
    return lookup;
}

} // namespace virel
