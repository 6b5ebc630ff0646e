#include "game/UI/Widgets/MemoriaIconLookup.h"

#include <optional>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

std::string MemoriaIconLookup::GetIcon(MemoriaTypes memoria) const {
    const int value = static_cast<int>(memoria);
    if (value < 0 || value >= static_cast<int>(_icons.size())) {
        return std::string();
    }
    return _icons[value];
}

MemoriaIconLookup MemoriaIconLookup::Load(const std::string& assetName) {
    MemoriaIconLookup lookup;
    const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document || !document->is_object() || !document->contains("_icons") || !(*document)["_icons"].is_array()) {
        VirelLog::Error("The memoria icon table '" + assetName + "' could not be read; no memoria shows an icon");
        return lookup;
    }
    for (const engine::Json& entry : (*document)["_icons"]) {
        lookup._icons.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
    }
    return lookup;
}

} // namespace virel
