#include "quorvia-sdk/progression/AndroidAchievements.h"

#include "engine/platform/JavaObject.h"
#include "quorvia-sdk/AndroidCallback.h"
#include "quorvia-sdk/QvLog.h"
#include "quorvia-sdk/progression/ProgressionParsers.h"

namespace quorvia {

std::shared_ptr<engine::JavaObject> AndroidAchievements::_javaSdk;

AndroidAchievements::AndroidAchievements(std::shared_ptr<engine::JavaObject> sdk) { _javaSdk = std::move(sdk); }

Future<QuorviaResult<Achievement>> AndroidAchievements::UnlockAchievement(const std::string& achievementName) {
    QvLog::Log(" QuorviaAndroidAchievements UnlockAchievement: " + achievementName);
    return AndroidAsyncCall<Achievement>(_javaSdk, "unlockAchievement", {achievementName}, &ProgressionParsers::ToAchievementEntry);
}

Future<QuorviaResult<std::vector<Achievement>>> AndroidAchievements::GetAchievements() {
    QvLog::Log(" QuorviaAndroidAchievements GetAchievements ");
    return AndroidAsyncCall<std::vector<Achievement>>(_javaSdk, "getAchievements", {}, &ProgressionParsers::ToAchievementsResult);
}

void AndroidAchievements::ShowAchievementsPanel() {
    QvLog::Log(" QuorviaAndroidAchievements ShowAchievementsPanel: ");
    const engine::JavaCallResult shown =
        _javaSdk ? _javaSdk->Call("showAchievementsPanel") : engine::JavaCallResult::Failure("no SDK object");
    if (!shown.ok) {
        QvLog::Log("showAchievementsPanel failed: " + shown.error);
    }
}

} // namespace quorvia
