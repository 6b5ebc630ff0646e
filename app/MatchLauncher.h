#pragma once
// Starts the match on a shipped level and logs its flow, for the game's command
// and for tests that look at the match.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace virel {
class MatchManager;
}

namespace app {

// The first scene of the game as a player starts it.
inline constexpr const char* kStartupScene = "Startup";

// The names of data/levels/*.json, sorted.
std::vector<std::string> ShippedLevels();
// What --level opens: the shipped levels and the scripted level scenes (data/scenes/Level_<name>.json, a boss
// fight or a chapter intro) by the name after their prefix; sorted, each once.
std::vector<std::string> PlayableLevels();
// The scene that holds a level's LevelData.
std::string LevelSceneName(const std::string& level);

// While alive, writes the match's flow to the log ("turn started: Team1", ...) and
// starts the match with the default team when its intro begins: always for a
// match opened with --level (development starts straight into play), only when
// no loadout screen is there in the game as a player starts it.
class MatchLauncher {
public:
    enum class IntroStart { Always, WithoutLoadoutScreen };
    explicit MatchLauncher(IntroStart introStart = IntroStart::Always);
    ~MatchLauncher();
    MatchLauncher(const MatchLauncher&) = delete;
    MatchLauncher& operator=(const MatchLauncher&) = delete;

    // The player's first turn has begun (a screenshot taken now shows the pawns and the HUD).
    bool PlayerTurnReady() const;

    // Queues the level scene and the match scene over it; both load at the next frame boundary.
    static void LoadMatch(const std::string& level);

private:
    void Watch(virel::MatchManager* match);

    IntroStart _introStart;
    engine::ListenerId _sceneLoaded = 0;
    engine::Ref<virel::MatchManager> _match;
};

} // namespace app
