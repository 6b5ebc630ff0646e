#pragma once
// Hit points a nightmare run carries from one match to the next, per character.
#include <vector>

#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

class NightmareData {
public:
    struct CurrentHP {
        CharacterTypes Type = CharacterTypes::Virel;
        int HP = 0;
    };

    // -1 when the character has no entry.
    int GetCurrentHP(CharacterTypes character) const;
    // Only a character with an entry is stored; others are left alone.
    void SaveHP(CharacterTypes character, int hp);
    void GainHP(CharacterTypes character);
    // An entry with the given hit points when the character has none yet.
    void AddEntry(CharacterTypes character, int hp);
    // Entries that can still play: the heroine's always, an ally's while its hit points are above 0.
    int PlayableCharacterCount() const;

    std::vector<CurrentHP> CurrentCharacterHP;

private:
    CurrentHP* Find(CharacterTypes character);
};

} // namespace virel
