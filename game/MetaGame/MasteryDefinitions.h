#pragma once
// How many uses master each ability. Designer data in
// data/mastery/MasteryDefinitions.json:
//     {"_mastery": {"PowerShot": 12, ...}}
// Abilities by name; an ability without an entry has no mastery.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"

namespace virel {

class MasteryDefinitions {
public:
    static constexpr const char* kDefaultAsset = "mastery/MasteryDefinitions";

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<MasteryDefinitions> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<MasteryDefinitions> FromJson(const engine::Json& document, const std::string& source);

    const std::map<AbilityTypes, unsigned>& MasteryValues() const { return _mastery; }
    // False (target untouched) for an ability without mastery.
    bool TryGetMasteryTarget(AbilityTypes ability, unsigned& target) const;

private:
    std::map<AbilityTypes, unsigned> _mastery;
};

} // namespace virel
