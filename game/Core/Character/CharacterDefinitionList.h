#pragma once
// Maps each character type to its definition. Designer data in
// data/characters/CharacterDefinitionList.json:
//     {"_characterDefinitionDictionary": {"Virel": "Virel", "Lu": "Lu", ...},
//      "_fallbackCharacterDefinition": "Fallback",
//      "_allAllies": ["Sun", "MissKowalski", ...]}
// Keys are CharacterTypes names, values name definition files in data/characters/.
// A list always answers: what cannot be read is logged and left out, and a
// built-in definition stands in when even the fallback cannot be read.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

class CharacterDefinitionList {
public:
    static constexpr const char* kDefaultAsset = "characters/CharacterDefinitionList";
    static constexpr const char* kAssetDisplayName = "Character Definitions";

    // A list holding only the built-in fallback.
    CharacterDefinitionList();

    // Never null; problems are logged.
    static std::shared_ptr<CharacterDefinitionList> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<CharacterDefinitionList> FromJson(const engine::Json& document, const std::string& source);

    // The type's definition; for a type without one, or whose definition has no skin, logs an
    // error naming the type and gives the fallback. Never null; owned by the list.
    const CharacterDefAsset* GetCharacter(CharacterTypes type) const;
    const std::vector<CharacterTypes>& AllAllies() const { return _allAllies; }
    const CharacterDefAsset* FallbackDefinition() const { return _fallbackCharacterDefinition.get(); }
    // The stored entry as it is (no fallback, no log); null when absent.
    const CharacterDefAsset* FindDefinition(CharacterTypes type) const;

    // For lists built in code; a null definition removes the entry.
    void SetDefinition(CharacterTypes type, std::shared_ptr<CharacterDefAsset> definition);
    void SetFallbackDefinition(std::shared_ptr<CharacterDefAsset> definition);
    void SetAllAllies(std::vector<CharacterTypes> allies) { _allAllies = std::move(allies); }

    // What stands in when the data's own fallback cannot be read.
    static std::shared_ptr<CharacterDefAsset> MakeBuiltInFallback();

private:
    std::map<CharacterTypes, std::shared_ptr<CharacterDefAsset>> _characterDefinitionDictionary;
    std::shared_ptr<CharacterDefAsset> _fallbackCharacterDefinition;
    std::vector<CharacterTypes> _allAllies;
};

} // namespace virel
