#pragma once
// Achievements through the platform's Java SDK object.
#include <memory>

#include "quorvia-sdk/progression/IAchievementsApi.h"

namespace engine {
class JavaObject;
}

namespace quorvia {

class AndroidAchievements : public IAchievementsApi {
public:
    explicit AndroidAchievements(std::shared_ptr<engine::JavaObject> sdk);
    Future<QuorviaResult<Achievement>> UnlockAchievement(const std::string& achievementName) override;
    Future<QuorviaResult<std::vector<Achievement>>> GetAchievements() override;
    void ShowAchievementsPanel() override;

private:
    static std::shared_ptr<engine::JavaObject> _javaSdk;
};

} // namespace quorvia
