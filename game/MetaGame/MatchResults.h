#pragma once
// What a finished match hands to the run and the results screens. Filling it
// in comes with the run's progression work.
#include <vector>

#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"

namespace virel {

struct CharacterProgressionResult {
    CharacterTypes Character = CharacterTypes::Virel;
    int InitialLevel = 0;
    int CurrentLevel = 0;
    int InitialXP = 0;
    int CurrentXP = 0;
};

struct AbilityMasteryResult {
    AbilityTypes Ability = AbilityTypes::None;
    int PreviousMastery = 0;
    int CurrentMastery = 0;
};

struct MatchResults {
    CharacterProgressionResult VirelProgression;
    std::vector<CharacterProgressionResult> AllyProgression;
    AbilityMasteryResult AbilityProgression;
    bool DidPlayerWin = false;
    bool DidRecruitChallengeCharacter = false;

    // The heroine's experience, the ability's mastery or any ally's experience changed.
    bool WasAnyProgressMade() const;
};

} // namespace virel
