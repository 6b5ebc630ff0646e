#pragma once
// What the challenge list hands its slots: the state sprites (names on a sprite
// sheet) and the slot texts.
#include <string>

#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"

namespace virel {

class ChallengeDefinition;

// The string table the challenges' and sets' display names are keys of.
inline constexpr const char* kChallengeTextTable = "LobbyTable";
// A challenge's or set's display name in the selected language; the key itself when the table lacks it.
std::string ChallengeText(const std::string& key);

struct ChallengeStateIcons {
    // One look per state, so a player tells new from played, a reward character from none and a
    // lock from a date at a glance (tools/challenge-icons).
    std::string ComingSoonSprite = "ChallengeIcons/ComingSoon";
    std::string LockedSprite = "ChallengeIcons/Locked";
    std::string TimeLockedSprite = "ChallengeIcons/TimeLocked";
    std::string NewSprite = "ChallengeIcons/New";
    std::string NewCharacterSprite = "ChallengeIcons/NewCharacter";
    std::string PlayedSprite = "ChallengeIcons/Played";
    std::string PlayedCharacterSprite = "ChallengeIcons/PlayedCharacter";
    std::string ResolvedSprite = "Interface/Checkmark";
};

struct ChallengeLocaStrings {
    engine::LocalizedString ResolveAllPrevious;
    engine::LocalizedString ComingSoon;
    engine::LocalizedString UnlockInDays;
    engine::LocalizedString UnlockInHours;
    engine::LocalizedString UnlockInMinutes;
    engine::LocalizedString UnlockInSeconds;
};

void from_json(const engine::Json& in, ChallengeStateIcons& value);
void to_json(engine::Json& out, const ChallengeStateIcons& value);
void from_json(const engine::Json& in, ChallengeLocaStrings& value);
void to_json(engine::Json& out, const ChallengeLocaStrings& value);

} // namespace virel
