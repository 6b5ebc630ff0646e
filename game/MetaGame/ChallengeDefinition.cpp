#include "game/MetaGame/ChallengeDefinition.h"

namespace virel {

std::vector<ChallengeCharacterDefinition> ChallengeDefinition::GetTeam() const {
    std::vector<ChallengeCharacterDefinition> team;
    for (const auto* member : {&TeamMember1, &TeamMember2, &TeamMember3}) {
        if (member->has_value() && (*member)->Type != CharacterTypes::None) {
            team.push_back(**member);
        }
    }
    return team;
}

std::optional<ChallengeCharacterDefinition> ChallengeDefinition::GetChallengeCharacterDefinition(
    CharacterTypes character) const {
    for (const auto* member : {&TeamMember1, &TeamMember2, &TeamMember3}) {
        if (member->has_value() && (*member)->Type == character) {
            return **member;
        }
    }
    return std::nullopt;
}

std::chrono::local_seconds ChallengeDefinition::GetUnlockDate() const {
    using namespace std::chrono;
    const local_days day{year{UnlockDate_Year} / month{static_cast<unsigned>(UnlockDate_Month)} /
                         std::chrono::day{static_cast<unsigned>(UnlockDate_Day)}};
    return local_seconds{day} + hours{UnlockDate_Hour};
}

} // namespace virel
