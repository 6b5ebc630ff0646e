#include "game/MetaGame/NightmareData.h"

#include <algorithm>

namespace virel {

NightmareData::CurrentHP* NightmareData::Find(CharacterTypes character) {
    for (CurrentHP& entry : CurrentCharacterHP) {
        if (entry.Type == character) {
            return &entry;
        }
    }
    return nullptr;
}

int NightmareData::GetCurrentHP(CharacterTypes character) const {
    for (const CurrentHP& entry : CurrentCharacterHP) {
        if (entry.Type == character) {
            return entry.HP;
        }
    }
    return -1;
}

void NightmareData::SaveHP(CharacterTypes character, int hp) {
    if (CurrentHP* entry = Find(character)) {
        entry->HP = hp;
    }
}

void NightmareData::GainHP(CharacterTypes character) {
    if (CurrentHP* entry = Find(character)) {
        ++entry->HP;
    }
}

void NightmareData::AddEntry(CharacterTypes character, int hp) {
    if (Find(character) == nullptr) {
        CurrentCharacterHP.push_back(CurrentHP{character, hp});
    }
}

int NightmareData::PlayableCharacterCount() const {
    return static_cast<int>(std::count_if(CurrentCharacterHP.begin(), CurrentCharacterHP.end(), [](const CurrentHP& entry) {
        return entry.Type == CharacterTypes::Virel || entry.HP > 0;
    }));
}

} // namespace virel
