/*
 * Brings up a whole engine and takes a shipped level to Team1's open turn, so that a benchmark
 * measures from a known state. The constructor prepares a temporary folder, a fixed random state
 * and a line-up, loads the scenes, waits for set-up and starts the match. A step that fails ends
 * it early without an exception, so callers check Ready() before using the pointers. Data paths,
 * preferences, services and pathfinding data are shared by the process, so one match has to be
 * destroyed before the next is made.
 */
#pragma once
// A started match of a shipped level for the benchmarks, and the thread's own processor clock.
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Controllers/GoalAI/GoalOrientedAIController.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/MetaGame/SaveGameManager.h"

namespace bench {

// The thread's own processor time: the machine's other load does not count.
inline double ThreadMilliseconds() {
    // A reading means something only as a difference from another on the same thread; work done on
    // other threads is not in it.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000000 ns give 2500.0.
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline constexpr const char* kLevelScene = "BenchLevel";

// A started match of a shipped level, the player's turn open; the persistent data stays in a
// folder of its own that goes with it.
class ShippedMatch {
public:
    explicit ShippedMatch(const std::string& levelAsset) {
        engine::Debug::SetEchoToStderr(false);
        std::random_device seed;
        // The random number keeps benchmark runs from sharing a folder.
        _folder = std::filesystem::temp_directory_path() / ("virel-ai-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(_folder);
        engine::Application::ResetForTests();
        engine::Application::SetPersistentDataPath((_folder / "persistent").string());
        // Reloaded after the path is set, so the preferences come from the new folder and not from
        // the player's own.
        engine::PlayerPrefs::Reload();
        _engine = std::make_unique<engine::Engine>();
        virel::Pathfinding::Data.Reset();
        // A fixed state makes the game's random draws start the same in every run.
        engine::Random::InitState(20261226);

        engine::GameObject* services = engine::GameObject::Create("GlobalServices");
        // Keeps the save manager alive through the Single load below.
        engine::DontDestroyOnLoad(services);
        auto* save = services->AddComponent<virel::SaveGameManager>();
        save->CreateNewSaveData(false);
        save->saveData()->RunShufflerData.ChapterIndex = 1;
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu, virel::CharacterTypes::Jayce};

        const engine::Json level = {{"name", "Level"},
                                    {"components",
                                     {{{"type", "LevelData"}, {"fields", {{"_levelAsset", levelAsset}}}}}}};
        // `level` is captured by value because the builder stays registered after this
        // constructor's local is gone.
        engine::SceneManager::RegisterBuilder(kLevelScene, [level](engine::Scene& scene) {
            engine::Templates::Build(level, "bench level", nullptr, &scene);
        });
        const double loadStart = ThreadMilliseconds();
        engine::SceneManager::LoadScene(kLevelScene, engine::LoadSceneMode::Single);
        engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);
        // The loads above are queued; this frame carries them out, and the services can be looked
        // for after it.
        Frames(1);
        if (!kestrel::Service<virel::MatchManager>::IsValid() || !kestrel::Service<virel::BoardManager>::IsValid() ||
            !kestrel::Service<virel::TeamManager>::IsValid()) {
            return;
        }
        match = kestrel::Service<virel::MatchManager>::Instance();
        board = kestrel::Service<virel::BoardManager>::Instance();
        teams = kestrel::Service<virel::TeamManager>::Instance();
        if (!RunUntil([this] { return match->IsSetupFullyCompleted; }, 30)) {
            return;
        }
        // Taken before StartMatch, so the opening of the first turn is not counted. It stays 0.0
        // if set-up did not complete within the 30 frames.
        loadMs = ThreadMilliseconds() - loadStart;
        match->StartMatch();
        started = RunUntil([this] {
            return match->CurrentState() == virel::MatchManager::State::Match && !match->IsTurnChangeInProgress &&
                   match->CurrentActiveTeam() == virel::Team::Team1;
        });
        if (engine::GameObject* holder = engine::GameObject::Find("GoalOrientedAI")) {
            ai = holder->GetComponent<virel::GoalOrientedAIController>();
        }
    }

    ~ShippedMatch() {
        // The engine goes first, while the builder, the data and the folder its objects may use
        // are still there. Left to the member's own destruction, it would go after all of them.
        _engine.reset();
        engine::SceneManager::UnregisterBuilder(kLevelScene);
        virel::Pathfinding::Data.Reset();
        virel::AbilityEvents::ClearAllListeners();
        engine::Application::ResetForTests();
        engine::PlayerPrefs::Reload();
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(_folder, ignored);
    }

    bool Ready() const { return started && ai != nullptr; }

    virel::MatchManager* match = nullptr;
    virel::BoardManager* board = nullptr;
    virel::TeamManager* teams = nullptr;
    virel::GoalOrientedAIController* ai = nullptr;
    bool started = false;
    // Processor time from asking for the scenes until the match's set-up completed.
    double loadMs = 0.0;

    // A fixed step, so 60 frames are one second of game time however long they take.
    void Frames(int count) { _engine->RunFrames(count, 1.0f / 60.0f); }

private:
    // Tests the predicate before each frame and once more after the last, so a state reached in
    // the final frame still counts and one that already holds costs no frame. The default of 600
    // frames is 10 s of game time.
    template <typename Predicate>
    bool RunUntil(Predicate predicate, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (predicate()) {
                return true;
            }
            Frames(1);
        }
        return predicate();
    }

    std::filesystem::path _folder;
    std::unique_ptr<engine::Engine> _engine;
};


} // namespace bench
