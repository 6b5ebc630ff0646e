#include "game/MetaGame/MasteryDefinitions.h"

#include <limits>

#include "engine/io/ParsedAssetCache.h"
#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

std::shared_ptr<MasteryDefinitions> MasteryDefinitions::Load(std::string_view assetName) {
    static engine::ParsedAssetCache<MasteryDefinitions> cache;
    return cache.Load(assetName, [assetName] {
        const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
        if (!document) {
            VirelLog::Error("The mastery definitions " + std::string(assetName) + " cannot be read");
            return std::make_shared<MasteryDefinitions>();
        }
        return FromJson(*document, std::string(assetName));
    });
}

std::shared_ptr<MasteryDefinitions> MasteryDefinitions::FromJson(const engine::Json& document,
                                                                 const std::string& source) {
    auto definitions = std::make_shared<MasteryDefinitions>();
    const auto mastery = document.is_object() ? document.find("_mastery") : document.end();
    if (!document.is_object() || mastery == document.end() || !mastery->is_object()) {
        VirelLog::Error(source + ": the mastery definitions must hold a _mastery map of ability types to uses");
        return definitions;
    }
    for (const auto& [key, value] : mastery->items()) {
        const std::optional<AbilityTypes> type = ParseAbilityType(key);
        if (!type || *type == AbilityTypes::None) {
            VirelLog::Error(source + ": _mastery holds an unknown ability type " + key);
            continue;
        }
        if (!value.is_number_integer() || value.get<long long>() < 0 ||
            value.get<long long>() > static_cast<long long>(std::numeric_limits<unsigned>::max())) {
            VirelLog::Error(source + ": the mastery of " + key + " must be a count of uses, 0 or more");
            continue;
        }
        definitions->_mastery[*type] = static_cast<unsigned>(value.get<long long>());
    }
    return definitions;
}

bool MasteryDefinitions::TryGetMasteryTarget(AbilityTypes ability, unsigned& target) const {
    const auto found = _mastery.find(ability);
    if (found == _mastery.end()) {
        return false;
    }
    target = found->second;
    return true;
}

} // namespace virel
