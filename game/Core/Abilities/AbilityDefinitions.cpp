/*
 * Turns the designer's JSON into an ordered table of templates and two ability lists, then answers
 * which abilities a player can still gain. Load fetches the document through a cache and passes it
 * to FromJson, which logs and skips bad entries one at a time, so a single mistake does not cost
 * the rest of the table. The queries build new lists and leave the table unchanged. Lookups are
 * linear scans over vectors, which preserves the designer's order.
 */
#include "game/Core/Abilities/AbilityDefinitions.h"

#include <algorithm>

#include "engine/io/ParsedAssetCache.h"
#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

bool Contains(const std::vector<AbilityTypes>& list, AbilityTypes type) {
    return std::find(list.begin(), list.end(), type) != list.end();
}

// Accepts a name or an integer. An integer must belong to a named type, so an arbitrary number is
// never cast to the enum.
std::optional<AbilityTypes> ReadType(const engine::Json& value) {
    if (value.is_string()) {
        return ParseAbilityType(value.get<std::string>());
    }
    if (const std::optional<int> number = engine::JsonInteger<int>(value); number && IsNamedAbilityType(*number)) {
        return static_cast<AbilityTypes>(*number);
    }
    return std::nullopt;
}

// A missing key quietly gives an empty list, while a value that is not a list is logged.
// Duplicates are kept here; GetAllVirelAcquirableAbilities drops them later.
std::vector<AbilityTypes> ReadTypeList(const engine::Json& document, const char* key, const std::string& source) {
    std::vector<AbilityTypes> list;
    const auto it = document.find(key);
    if (it == document.end()) {
        return list;
    }
    if (!it->is_array()) {
        VirelLog::Error(source + ": " + key + " must be a list of ability types");
        return list;
    }
    for (const engine::Json& entry : *it) {
        if (std::optional<AbilityTypes> type = ReadType(entry)) {
            list.push_back(*type);
        } else {
            VirelLog::Error(source + ": " + key + " holds an unknown ability type " + entry.dump());
        }
    }
    return list;
}

} // namespace

std::shared_ptr<AbilityDefinitions> AbilityDefinitions::Load(std::string_view assetName) {
    // Static, so all calls share one cache for the life of the process.
    static engine::ParsedAssetCache<AbilityDefinitions> cache;
    return cache.Load(assetName, [assetName] {
        const std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
        if (!document) {
            VirelLog::Error("The ability definitions " + std::string(assetName) + " cannot be read");
            // An unreadable document gives an empty table instead of null, so callers can use the
            // result without a check.
            return std::make_shared<AbilityDefinitions>();
        }
        return FromJson(*document, std::string(assetName));
    });
}

std::shared_ptr<AbilityDefinitions> AbilityDefinitions::FromJson(const engine::Json& document,
                                                                 const std::string& source) {
    auto definitions = std::make_shared<AbilityDefinitions>();
    if (!document.is_object()) {
        VirelLog::Error(source + ": the ability definitions must be an object");
        return definitions;
    }
    if (const auto it = document.find("_abilities"); it != document.end()) {
        if (!it->is_object()) {
            VirelLog::Error(source + ": _abilities must map ability types to composition templates");
        } else {
            for (const auto& [key, value] : it->items()) {
                const std::optional<AbilityTypes> type = ParseAbilityType(key);
                if (!type) {
                    VirelLog::Error(source + ": _abilities holds an unknown ability type " + key);
                    continue;
                }
                if (!value.is_string() || value.get<std::string>().empty()) {
                    VirelLog::Error(source + ": the template of " + key + " must be a template name");
                    continue;
                }
                // Going through SetTemplate keeps types unique: if two keys parse to the same
                // type, the later template replaces the earlier one in its place.
                definitions->SetTemplate(*type, value.get<std::string>());
            }
        }
    }
    definitions->_virelStartingAbilities = ReadTypeList(document, "_virelStartingAbilities", source);
    definitions->_chapter1PriorityAbilities = ReadTypeList(document, "_chapter1PriorityAbilities", source);
    return definitions;
}

// The pointer refers into the table itself. A later SetTemplate may change the string or move it
// when the vector grows, so don't keep the pointer across such a call.
const std::string* AbilityDefinitions::FindTemplate(AbilityTypes type) const {
    for (const auto& [key, templateName] : _abilities) {
        if (key == type) {
            return &templateName;
        }
    }
    return nullptr;
}

// Replacing a template keeps the type's position; only a new type goes to the end.
void AbilityDefinitions::SetTemplate(AbilityTypes type, std::string templateName) {
    for (auto& [key, existing] : _abilities) {
        if (key == type) {
            existing = std::move(templateName);
            return;
        }
    }
    _abilities.emplace_back(type, std::move(templateName));
}

// With starting types A, B, unlocked types B, C and acquired type A, the result is B, C: A is
// already acquired and the second B is already in the result.
std::vector<AbilityTypes> AbilityDefinitions::GetAllVirelAcquirableAbilities(
    const std::vector<AbilityTypes>& acquiredAbilities, const std::vector<AbilityTypes>& unlockedAbilities) const {
    std::vector<AbilityTypes> result;
    auto add = [&](AbilityTypes type) {
        if (!Contains(result, type) && !Contains(acquiredAbilities, type)) {
            result.push_back(type);
        }
    };
    for (AbilityTypes type : _virelStartingAbilities) {
        add(type);
    }
    for (AbilityTypes type : unlockedAbilities) {
        add(type);
    }
    return result;
}

// The order comes from the acquirable list, not from the priorities: acquirable B, C, D with
// priorities D, B gives B, D.
std::vector<AbilityTypes> AbilityDefinitions::GetAcquirableAbilitiesForChapter1(
    const std::vector<AbilityTypes>& acquiredAbilities, const std::vector<AbilityTypes>& unlockedAbilities) const {
    std::vector<AbilityTypes> result;
    for (AbilityTypes type : GetAllVirelAcquirableAbilities(acquiredAbilities, unlockedAbilities)) {
        if (Contains(_chapter1PriorityAbilities, type)) {
            result.push_back(type);
        }
    }
    return result;
}

// Only the template table is read, so a type that appears solely in the starting or priority list
// is not returned.
std::vector<AbilityTypes> AbilityDefinitions::GetAllAbilitiesInGame() const {
    // The table's None entry (the empty composition) is no ability either.
    static const std::vector<AbilityTypes> kNotHeld = {AbilityTypes::None, AbilityTypes::Decoy,
                                                       AbilityTypes::CannotHoldBall, AbilityTypes::MeleeAttack,
                                                       AbilityTypes::DamageMumBossOnKO};
    std::vector<AbilityTypes> result;
    for (const auto& [type, templateName] : _abilities) {
        if (!Contains(result, type) && !Contains(kNotHeld, type)) {
            result.push_back(type);
        }
    }
    return result;
}

} // namespace virel
