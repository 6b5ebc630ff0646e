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
    std::string ComingSoonSprite = "Interface/Ring";
    std::string LockedSprite = "Interface/Ring";
    std::string TimeLockedSprite = "Interface/Ring";
    std::string NewSprite = "Interface/Circle";
    std::string NewCharacterSprite = "Interface/Circle";
    std::string PlayedSprite = "Interface/Circle";
    std::string PlayedCharacterSprite = "Interface/Circle";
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
