#pragma once
// One line of a dialogue: who speaks, on which side, the full table key, whether a
// recorded voice cue exists, the mood and the text in the selected locale.
#include <string>

#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

enum class DialogMoods : int { Normal = 0, Happy = 1, Sad = 2 };

struct DialogueLineData {
    CharacterTypes Character = CharacterTypes::None;
    bool AppearScreenLeft = false;
    std::string DialogKey;
    bool HasAudioCue = false;
    DialogMoods DialogMood = DialogMoods::Normal;
    std::string Text;
};

} // namespace virel
