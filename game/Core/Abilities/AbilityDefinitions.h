#pragma once
// The designer table of ability templates: which composition template each
// ability type is built from, the heroine's starting abilities and those
// offered in chapter 1. Designer data in data/abilities/AbilityDefinitions.json:
//     {"_abilities": {"PowerShot": "abilities/PowerShot", ...},
//      "_virelStartingAbilities": ["PowerShot", ...],
//      "_chapter1PriorityAbilities": ["PowerShot", ...]}
// Types may be written as names or numbers; the table keeps the file's order.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"

namespace virel {

class AbilityDefinitions {
public:
    static constexpr const char* kDefaultAsset = "abilities/AbilityDefinitions";

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<AbilityDefinitions> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<AbilityDefinitions> FromJson(const engine::Json& document, const std::string& source);

    // (type, composition template name) in designer order.
    const std::vector<std::pair<AbilityTypes, std::string>>& AbilitiesDictionary() const { return _abilities; }
    // The composition template of the type; null when the table has none.
    const std::string* FindTemplate(AbilityTypes type) const;
    void SetTemplate(AbilityTypes type, std::string templateName);

    const std::vector<AbilityTypes>& VirelStartingAbilities() const { return _virelStartingAbilities; }
    const std::vector<AbilityTypes>& Chapter1PriorityAbilities() const { return _chapter1PriorityAbilities; }
    void SetVirelStartingAbilities(std::vector<AbilityTypes> abilities) { _virelStartingAbilities = std::move(abilities); }
    void SetChapter1PriorityAbilities(std::vector<AbilityTypes> abilities) {
        _chapter1PriorityAbilities = std::move(abilities);
    }

    // The starting list then the unlocked list, each type once (first appearance), minus the acquired ones.
    std::vector<AbilityTypes> GetAllVirelAcquirableAbilities(const std::vector<AbilityTypes>& acquiredAbilities,
                                                             const std::vector<AbilityTypes>& unlockedAbilities) const;
    // The same sequence, kept only where the type is a chapter-1 priority.
    std::vector<AbilityTypes> GetAcquirableAbilitiesForChapter1(const std::vector<AbilityTypes>& acquiredAbilities,
                                                                const std::vector<AbilityTypes>& unlockedAbilities) const;
    // Every type of the table once, without None and those no player can hold.
    std::vector<AbilityTypes> GetAllAbilitiesInGame() const;

private:
    std::vector<std::pair<AbilityTypes, std::string>> _abilities;
    std::vector<AbilityTypes> _virelStartingAbilities;
    std::vector<AbilityTypes> _chapter1PriorityAbilities;
};

} // namespace virel
