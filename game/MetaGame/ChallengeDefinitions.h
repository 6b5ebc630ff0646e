#pragma once
// The challenge levels, in sets shown in order. Designer data in
// data/challenges/ChallengeDefinitions.json:
//     {"ChallengeSets": [{"DisplayName": "key", "ChallengeList": [
//         {"Scene": "Level_Courtyard", "UnlockKey": "CHALLENGE_1", "RewardCharacter": "Charlie",
//          "TeamMember1": {"Type": "Virel", "HP": 3, "MovementRange": 3, "Ability": "PowerShot"}, ...}]}]}
// Every field but Scene and UnlockKey is optional and takes its creation
// default. A challenge with a misnamed or wrongly typed field is logged and
// left out; one without its Scene or UnlockKey is logged and listed locked for
// good (never released, never started). They are numbered 1, 2, 3... over all sets.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"
#include "game/MetaGame/ChallengeDefinition.h"

namespace virel {

struct ChallengeSet {
    std::string DisplayName;
    std::vector<std::shared_ptr<ChallengeDefinition>> ChallengeList;
};

class ChallengeDefinitions {
public:
    static constexpr const char* kDefaultAsset = "challenges/ChallengeDefinitions";

    // Never null; what cannot be read is logged and left out.
    static std::shared_ptr<ChallengeDefinitions> Load(std::string_view assetName = kDefaultAsset);
    static std::shared_ptr<ChallengeDefinitions> FromJson(const engine::Json& document, const std::string& source);
    // Null (logged) when the entry is not a usable challenge.
    static std::shared_ptr<ChallengeDefinition> ChallengeFromJson(const engine::Json& entry, const std::string& where);

    // Walks the sets in order, then each list in order, numbering from 1.
    void NumberChallenges();

    std::vector<ChallengeSet> ChallengeSets;
};

} // namespace virel
