#pragma once
// Reports achievements by raising OnReportAchievement with their designer record.
//
// Only reporting by id is here so far; the recruit, team-combo, level-up and
// mastery rules and the damage feats of one throw come with the achievements'
// own work.
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "game/Core/Achievements/AchievementId.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "kestrel/core/Service.h"

namespace virel {

struct AchievementData {
    std::string description;
    std::string steamId;
    AchievementType type = AchievementType::Misc;
    CharacterTypes character = CharacterTypes::None;
    CharacterTypes secondCharacter = CharacterTypes::None;
};

class AchievementsManager : public kestrel::Service<AchievementsManager> {
public:
    // Raises OnReportAchievement with the id's record; nothing when the definitions hold none.
    void ReportAchievement(AchievementId achievementId);
    // Null when the definitions hold no record for the id.
    const AchievementData* GetDefinition(AchievementId achievementId) const;
    void SetDefinition(AchievementId achievementId, AchievementData data) { _achievements[achievementId] = std::move(data); }

    engine::Event<const AchievementData&> OnReportAchievement;

private:
    std::map<AchievementId, AchievementData> _achievements;
};

} // namespace virel
