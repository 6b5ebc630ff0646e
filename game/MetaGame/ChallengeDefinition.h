#pragma once
// One challenge level: its scene, the reward character, the player's fixed
// team of up to three and the keyword that marks it started ("_won" appended
// once won). The challenge sets are read by ChallengeDefinitions.
#include <chrono>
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
    // The unlock day at the unlock hour, with no time zone attached.
    std::chrono::local_seconds GetUnlockDate() const;

    std::string Scene;
    CharacterTypes RewardCharacter = CharacterTypes::None;
    std::optional<ChallengeCharacterDefinition> TeamMember1;
    std::optional<ChallengeCharacterDefinition> TeamMember2;
    std::optional<ChallengeCharacterDefinition> TeamMember3;
    std::string UnlockKey;
    std::string DisplayName;  // string-table key
    std::string PreviewImage;
    bool CanUnlock = false;
    int UnlockDate_Year = 2022;
    int UnlockDate_Month = 8;
    int UnlockDate_Day = 1;
    int UnlockDate_Hour = 14;
    AbilityTypes Ability = AbilityTypes::None;
    MemoriaTypes Memoria = MemoriaTypes::None;
    bool UseCustomPushNotification = false;
    std::string CustomPushTitle_GameFinished;
    std::string CustomPushMain_GameFinished;
    std::string CustomPushTitle_GameNotFinished;
    std::string CustomPushMain_GameNotFinished;
    bool IsUnlocked = true;
    // 1-based over all sets, given by ChallengeDefinitions.
    int Number = 0;
};

} // namespace virel
