#include "game/Core/Achievements/AchievementsManager.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AchievementsManager);

void AchievementsManager::ReportAchievement(AchievementId achievementId) {
    if (const AchievementData* data = GetDefinition(achievementId)) {
        OnReportAchievement.Invoke(*data);
    }
}

const AchievementData* AchievementsManager::GetDefinition(AchievementId achievementId) const {
    const auto it = _achievements.find(achievementId);
    return it == _achievements.end() ? nullptr : &it->second;
}

} // namespace virel
