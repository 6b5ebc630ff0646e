#pragma once
// The starting state of a nightmare run. Designer data in
// data/runs/NightmareSettings.json:
//     {"StartingCharacters": ["Virel", "Lu"], "StartingAbilities": ["PowerShot"], "StartinngMemoria": [...]}
// The memoria field is spelled so in the data. A list that is missing or not a
// list, or an unknown name in one, is logged and left out.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

class NightmareSettings {
public:
    static constexpr const char* kDefaultAsset = "runs/NightmareSettings";
    // The keyword set when a nightmare run is lost.
    static constexpr const char* FIRST_NIGHTMARE_LOSS = "NIGHTMARE_LOSS";

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<NightmareSettings> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<NightmareSettings> FromJson(const engine::Json& document, const std::string& source);

    std::vector<CharacterTypes> StartingCharacters;
    std::vector<AbilityTypes> StartingAbilities;
    std::vector<MemoriaTypes> StartinngMemoria;
};

} // namespace virel
