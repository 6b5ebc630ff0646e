#pragma once
#include <string>
#include <vector>

#include "quorvia-sdk/Future.h"
#include "quorvia-sdk/QuorviaResult.h"
#include "quorvia-sdk/progression/ProgressionRecords.h"

namespace quorvia {

class IAchievementsApi {
public:
    virtual ~IAchievementsApi() = default;
    virtual Future<QuorviaResult<Achievement>> UnlockAchievement(const std::string& achievementName) = 0;
    virtual Future<QuorviaResult<std::vector<Achievement>>> GetAchievements() = 0;
    virtual void ShowAchievementsPanel() = 0;
};

// Off the platform: every achievement unlocks and none is listed; answers come in the next tick.
class NoOpAchievementsApi : public IAchievementsApi {
public:
    Future<QuorviaResult<Achievement>> UnlockAchievement(const std::string& achievementName) override;
    Future<QuorviaResult<std::vector<Achievement>>> GetAchievements() override;
    void ShowAchievementsPanel() override {}
};

} // namespace quorvia
