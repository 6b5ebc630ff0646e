/*
 * Lists the levels that can be opened, queues a match's scenes and follows the running match
 * through event listeners. The constructor subscribes to scene loading and to MatchManager's
 * static events; when the match scene arrives, Watch adds listeners to that manager instance and
 * remembers it in _match. The intro listener uses _match to start play, so a launcher has to exist
 * before the match scene loads. The destructor takes the listeners off again.
 */
#include "app/MatchLauncher.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/UI/Manager/CanvasManager.h"

namespace app {

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> levels;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(engine::Application::dataPath()) / "levels";
    // An error on opening or advancing ends the loop instead of throwing, so a missing folder
    // gives an empty list.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            levels.push_back(it->path().stem().string());
        }
    }
    // Directory iteration has no set order; sorting makes the result repeatable.
    std::sort(levels.begin(), levels.end());
    return levels;
}

// An empty level gives the bare prefix, which PlayableLevels uses so that the prefix is spelled
// once in this file.
std::string LevelSceneName(const std::string& level) { return "Level_" + level; }

std::vector<std::string> PlayableLevels() {
    std::vector<std::string> levels = ShippedLevels();
    const std::string prefix = LevelSceneName("");
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(engine::Application::dataPath()) / "scenes";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string stem = it->path().stem().string();
        // The stem must be longer than the prefix, so "Level_.json" adds no empty name, while
        // "Level_Boss_Sun.json" adds "Boss_Sun".
        if (it->is_regular_file(ec) && it->path().extension() == ".json" && stem.size() > prefix.size() &&
            stem.rfind(prefix, 0) == 0) {
            levels.push_back(stem.substr(prefix.size()));
        }
    }
    std::sort(levels.begin(), levels.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first. A level with
    // both a level file and a scene is in the list twice until here.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

MatchLauncher::MatchLauncher(IntroStart introStart) : _introStart(introStart) {
    // The match starts in the frame its scene loads, so its events are joined from that moment.
    _sceneLoaded = engine::SceneManager::sceneLoaded().Add([this](engine::Scene* scene, engine::LoadSceneMode) {
        // Other scenes are passed over, and the service is checked before its instance is taken.
        if (scene != nullptr && scene->name() == "MatchScene" && kestrel::Service<virel::MatchManager>::IsValid()) {
            Watch(kestrel::Service<virel::MatchManager>::Instance());
        }
    });
    virel::MatchManager::OnMatchSceneLoaded.Add(this, [](bool isNewMatch) {
        engine::Debug::Log(isNewMatch ? "match set up: new match" : "match set up: resumed match");
    });
    virel::MatchManager::OnMatchIntroStarted.Add(this, [this] {
        // With IntroStart::Always this test fails at once and the match starts even if a loadout
        // screen is there. Otherwise an existing intro canvas makes the listener return without
        // calling StartMatch.
        if (_introStart == IntroStart::WithoutLoadoutScreen && kestrel::Service<virel::CanvasManager>::IsValid() &&
            kestrel::Service<virel::CanvasManager>::Instance()->MatchIntroCanvas() != nullptr) {
            engine::Debug::Log("match intro: the loadout screen is up");
            return;
        }
        engine::Debug::Log("match intro: no loadout screen, starting with the default team");
        if (virel::MatchManager* match = _match.get()) {
            match->StartMatch();
        }
    });
    virel::MatchManager::OnMatchStarted.Add(this, [](bool isNewMatch) {
        engine::Debug::Log(isNewMatch ? "match started" : "match resumed");
    });
}

// Several listeners capture `this`, so they must be gone before the object is. The scene listener
// is removed by its id, the others by `this` as their owner.
MatchLauncher::~MatchLauncher() {
    engine::SceneManager::sceneLoaded().Remove(_sceneLoaded);
    virel::MatchManager::OnMatchSceneLoaded.RemoveAll(this);
    virel::MatchManager::OnMatchIntroStarted.RemoveAll(this);
    virel::MatchManager::OnMatchStarted.RemoveAll(this);
    if (virel::MatchManager* match = _match.get()) {
        match->OnTeamTurnStarted.RemoveAll(this);
        match->OnTeamTurnEnded.RemoveAll(this);
        match->OnMatchConcluded.RemoveAll(this);
    }
}

// The level is asked for first, as the match scene is added over it.
void MatchLauncher::LoadMatch(const std::string& level) {
    engine::SceneManager::LoadScene(LevelSceneName(level), engine::LoadSceneMode::Single);
    engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);
}

// Holds during any settled Team1 turn, not just the first, and turns false again while the turn is
// changing. It is also false before a match is watched.
bool MatchLauncher::PlayerTurnReady() const {
    const virel::MatchManager* match = _match.get();
    return match != nullptr && match->CurrentState() == virel::MatchManager::State::Match &&
           match->CurrentActiveTeam() == virel::Team::Team1 && !match->IsTurnChangeInProgress;
}

// `match` must not be null. When a different manager takes over, the old one loses its listeners
// first, so its turns no longer reach the log.
void MatchLauncher::Watch(virel::MatchManager* match) {
    if (virel::MatchManager* old = _match.get(); old != nullptr && old != match) {
        old->OnTeamTurnStarted.RemoveAll(this);
        old->OnTeamTurnEnded.RemoveAll(this);
        old->OnMatchConcluded.RemoveAll(this);
    }
    _match = engine::Ref<virel::MatchManager>(match);
    match->OnTeamTurnStarted.Add(this, [](virel::Team team, bool, bool loading) {
        engine::Debug::Log("turn started: " + virel::ToString(team) + (loading ? " (from the save)" : ""));
    });
    match->OnTeamTurnEnded.Add(this, [](virel::Team team) { engine::Debug::Log("turn ended: " + virel::ToString(team)); });
    match->OnMatchConcluded.Add(this, [](virel::Team winner) {
        engine::Debug::Log("match concluded: " + virel::ToString(winner) + " won");
    });
}

} // namespace app
