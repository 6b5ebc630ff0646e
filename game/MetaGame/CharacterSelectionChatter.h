#pragma once
// The lines an ally says when the player picks it on the loadout screen.
// Designer data in data/settings/CharacterSelectionChatter.json:
//     {"_messagesByCharacter": {"Lu": ["line", ...], ...}}
// An unknown character name, a list that is not a list of strings or a line
// that is not a string is logged and left out.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

class CharacterSelectionChatter {
public:
    static constexpr const char* kDefaultAsset = "settings/CharacterSelectionChatter";

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<CharacterSelectionChatter> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<CharacterSelectionChatter> FromJson(const engine::Json& document, const std::string& source);

    // One of the character's lines drawn from the engine's random source; empty without lines.
    std::string GetRandomChatterMessage(CharacterTypes character) const;

    const std::map<CharacterTypes, std::vector<std::string>>& MessagesByCharacter() const { return _messagesByCharacter; }

private:
    std::map<CharacterTypes, std::vector<std::string>> _messagesByCharacter;
};

} // namespace virel
