#pragma once
// One challenge level: its scene, the reward character, the player's fixed
// team of up to three and the keyword that marks it started ("_won" appended
// once won). Reading the challenge sets from designer data comes with the
// challenge screens.
#include <optional>
#include <string>
#include <vector>

#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

// A challenge's pawn: the values it takes in place of its character definition's.
struct ChallengeCharacterDefinition {
    CharacterTypes Type = CharacterTypes::None;  // None: an empty slot
    int HP = 3;
    int MovementRange = 3;
    AbilityTypes Ability = AbilityTypes::None;
    MemoriaTypes Memoria = MemoriaTypes::None;
};

class ChallengeDefinition {
public:
    static constexpr const char* CHALLENGE_WON_SUFFIX = "_won";

    // Members 1 to 3 in order, skipping empty slots.
    std::vector<ChallengeCharacterDefinition> GetTeam() const;
    // The first member of that type, or none.
    std::optional<ChallengeCharacterDefinition> GetChallengeCharacterDefinition(CharacterTypes character) const;

    std::string Scene;
    CharacterTypes RewardCharacter = CharacterTypes::None;
    std::optional<ChallengeCharacterDefinition> TeamMember1;
    std::optional<ChallengeCharacterDefinition> TeamMember2;
    std::optional<ChallengeCharacterDefinition> TeamMember3;
    std::string UnlockKey;
    AbilityTypes Ability = AbilityTypes::None;
    MemoriaTypes Memoria = MemoriaTypes::None;
    int Number = 0;
};

} // namespace virel
