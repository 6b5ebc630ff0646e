// A second game process on the given data folder: reports RaverPubKO (unlocked
// by the first) and Mum twice each. Exits 0 when only Mum unlocked, once.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Core/Achievements/AchievementsManager.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    engine::Application::SetPersistentDataPath(argv[1]);
    engine::PlayerPrefs::Reload();
    auto engine = std::make_unique<engine::Engine>();
    auto* manager = engine::GameObject::Create("Achievements")->AddComponent<virel::AchievementsManager>();
    engine->RunFrames(1);
    std::vector<virel::AchievementId> unlocked;
    manager->OnAchievementUnlocked.Add([&](virel::AchievementId id, const virel::AchievementData&) { unlocked.push_back(id); });
    for (int i = 0; i < 2; ++i) {
        manager->ReportAchievement(virel::AchievementId::RaverPubKO);
        manager->ReportAchievement(virel::AchievementId::Mum);
    }
    const bool ok = unlocked == std::vector<virel::AchievementId>{virel::AchievementId::Mum};
    engine.reset();
    return ok ? 0 : 1;
}
