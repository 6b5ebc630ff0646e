/*
 * Runs an unattended benchmark over the game's levels. Start leads to RunTest, which sets up a
 * separate data folder and the needed services, then starts TestRoutine; that awaits LevelRoutine
 * for one level at a time and ends in ShowResults. The coroutines and Update meet in _state: frame
 * times reach the recorder only while LevelRoutine has it at Capturing. LevelRoutine also polls
 * _matchStarted, which a match event sets. Each level's recorder section is opened before loading,
 * so its load time and its frames land together.
 */
#include "tools/performance/PerformanceTestRunner.h"

#include <ctime>
#include <filesystem>

#include <SDL2/SDL.h>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/RunShuffler/RunShuffleConfig.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Tutorial/TutorialPopupService.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/native-sharing/NativeSharing.h"
#include "kestrel/performance/PerformanceTestBridge.h"
#include "kestrel/performance/PerformanceTestFrameTimeRecorder.h"
#include "tools/performance/PerformanceUI.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PerformanceTestRunner);

namespace {

// The runner's own scene: the runner and its results screen; it makes the services it needs.
// Each level loads alone, so both live across scene loads.
[[maybe_unused]] const bool kSceneRegistered = [] {
    engine::SceneManager::RegisterBuilder(PerformanceTestRunner::kSceneName, [](engine::Scene&) {
        engine::GameObject* holder = engine::GameObject::Create("PerformanceTestRunner");
        auto* runner = holder->AddComponent<PerformanceTestRunner>();
        engine::DontDestroyOnLoad(holder);
        // A missing template or a failed instantiation leaves the runner without a panel; the test
        // still runs, and ShowResults logs the absence.
        if (const engine::TemplateAsset* screen = engine::Templates::Find(PerformanceTestRunner::kResultsTemplate)) {
            if (engine::GameObject* made = engine::Templates::Instantiate(*screen, holder->transform())) {
                made->SetName("PerformanceResults");
                runner->SetPerformanceTestResultsPanel(made->GetComponent<PerformanceUI>());
            }
        }
    });
    // Between levels: the last match goes (and saves its board as it goes) before the run's save
    // is cleared, so the next match starts anew instead of resuming the last one.
    engine::SceneManager::RegisterBuilder(PerformanceTestRunner::kIntervalSceneName, [](engine::Scene&) {});
    return true;
}();

std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

// Drops the directory and the extension, so "Levels/Harbor.scene" gives "Harbor". This short form
// names the recorder section, while scene loading and _failedLevels keep the full string.
std::string SectionName(const std::string& levelScene) {
    return std::filesystem::path(levelScene).stem().string();
}

} // namespace

// The threshold is only passed on to the results screen; it does not affect how levels are run or
// recorded here.
void PerformanceTestRunner::Serialize(engine::Archive& archive) {
    archive.Field("frameDropPercentageFailThreshold", _frameDropPercentageFailThreshold);
}

PerformanceUI* PerformanceTestRunner::performanceTestResultsPanel() const { return _performanceTestResultsPanel.get(); }

void PerformanceTestRunner::SetPerformanceTestResultsPanel(PerformanceUI* panel) { _performanceTestResultsPanel = panel; }

void PerformanceTestRunner::Start() { StartCoroutine(StartNextFrame()); }

engine::Routine PerformanceTestRunner::StartNextFrame() {
    co_await engine::NextFrame{};
    RunTest();
}

// Unscaled time keeps slow motion or a pause in the match from distorting the measured frame
// times. Frames spent loading or waiting for setup are left out because _state is not Capturing
// then.
void PerformanceTestRunner::Update() {
    if (_state == State::Capturing && _recorder) {
        _recorder->Capture(engine::Time::unscaledDeltaTime());
    }
}

// Worked out afresh on each call from the current data path, so a call made before
// PrepareOwnProfile switches folders names a different file than one made after it.
std::string PerformanceTestRunner::LogSavePath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "logs.txt").string();
}

// The order matters: the cloud check comes before anything is created, and the folder switch comes
// before the services, so a save record made here belongs to the test's folder.
bool PerformanceTestRunner::PrepareOwnProfile() {
    if (kestrel::CloudService::Registered() != nullptr) {
        engine::Debug::LogError("PerformanceTestRunner: a cloud-save service is running and would sync the test's "
                                "save over the player's; the test does not run");
        return false;
    }
    const std::filesystem::path current(engine::Application::persistentDataPath());
    // Keeps a repeated run from nesting folders: "/data/game" becomes "/data/game/PerformanceTest"
    // the first time, and the second call sees that last part and leaves the path alone.
    if (current.filename() != kDataFolder) {
        const std::filesystem::path own = current / kDataFolder;
        if (!engine::FileUtil::CreateDirectories(own)) {
            engine::Debug::LogError("PerformanceTestRunner: cannot make its data folder " + own.string());
            return false;
        }
        engine::Application::SetPersistentDataPath(own.string());
        // Has to follow the path change, so that the reload happens with the new folder in place.
        engine::PlayerPrefs::Reload();
    }
    // A save record and a run of the test's own, in its own folder.
    if (!kestrel::Service<SaveGameManager>::IsValid() || !kestrel::Service<RunManager>::IsValid()) {
        engine::GameObject* services = engine::GameObject::Create("PerformanceTestServices");
        engine::DontDestroyOnLoad(services);
        if (!kestrel::Service<SaveGameManager>::IsValid()) {
            services->AddComponent<SaveGameManager>()->CreateNewSaveData(false);
        }
        if (!kestrel::Service<RunManager>::IsValid()) {
            services->AddComponent<RunManager>();
        }
    }
    return true;
}

void PerformanceTestRunner::RunTest() {
    // A refused run still counts as finished, so code polling finished() does not wait forever.
    if (!PrepareOwnProfile()) {
        _finished = true;
        return;
    }
    // Without an initialised video subsystem there is no screen saver to hold off, so the call is
    // skipped.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_DisableScreenSaver();
    }
    RunManager* runs = kestrel::Service<RunManager>::Instance();
    _runConfig = std::make_shared<RunShuffleConfig>(runs->Shuffler().Config());
    if (!_recorder) {
        _recorder = std::make_unique<VirelPerformanceRecorder>();
    }
    // The recorder is reused between runs, so old sections and failures are cleared before
    // TestRoutine starts adding new ones.
    _recorder->ClearData();
    _failedLevels.clear();
    _finished = false;
    _state = State::Running;
    StartCoroutine(TestRoutine());
}

engine::Routine PerformanceTestRunner::TestRoutine() {
    _levelsToTest = _runConfig->GetAllTutorialScenes();
    for (const std::string& scene : _runConfig->GetAllNormalLevelScenes()) {
        // The match is case-sensitive and covers the whole string: "Levels/TestArena" is dropped,
        // "Levels/Latest" stays. Tutorial scenes are not filtered, and a scene found in both lists
        // is tested twice.
        if (scene.find("Test") == std::string::npos) {
            _levelsToTest.push_back(scene);
        }
    }
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->AcquireVirelAbility(AbilityTypes::BallFishing);
    }
    // Levels run strictly one after another. One that fails returns early from its routine, so the
    // loop goes on and ShowResults is reached even if none could be measured.
    for (const std::string& level : _levelsToTest) {
        co_await LevelRoutine(level);
    }
    ShowResults();
}

// The scene name is taken by value because the coroutine suspends many times and needs its own
// copy to outlast the caller's argument.
engine::Routine PerformanceTestRunner::LevelRoutine(std::string levelScene) {
    _matchStarted = false;
    const std::string section = SectionName(levelScene);
    // Skipped without an error: the scene stays in _levelsToTest but is not added to
    // _failedLevels.
    if (section == "IntroVideo") {
        co_return;
    }
    if (!engine::SceneManager::SceneExists(levelScene)) {
        engine::Debug::LogError("PerformanceTestRunner: there is no scene " + levelScene + "; it is skipped");
        _failedLevels.push_back(levelScene);
        co_return;
    }
    engine::SceneManager::LoadScene(kIntervalSceneName, engine::LoadSceneMode::Single);
    // The old match needs these frames to be taken down. Clearing the run save sooner could let
    // its closing save land after the clear, and the next level would resume it.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->ClearRunSave();
    }
    // Subscribed before the scenes load, so a match that starts early is not missed. RemoveAll
    // below takes it off again on both the success and the failure path.
    MatchManager::OnMatchStarted.Add(this, [this](bool) { _matchStarted = true; });
    MatchManager::UseTestPlayersForNextMatch = true;
    _recorder->StartNewSection(section);
    const double loadStart = engine::Time::realtimeSinceStartup();
    if (kestrel::Service<GameStateManager>::IsValid()) {
        kestrel::Service<GameStateManager>::Instance()->SetState(GameStateManager::ApplicationState::Loading);
    }
    // Single mode throws out what is loaded, so the level must come first and MatchScene is added
    // on top; the reverse order would unload MatchScene.
    engine::SceneManager::LoadScene(levelScene, engine::LoadSceneMode::Single);
    engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);

    int frames = 0;
    // Looks the service up again at each call, since the MatchManager may appear only some frames
    // after the load.
    auto setUp = [] {
        return kestrel::Service<MatchManager>::IsValid() && kestrel::Service<MatchManager>::Instance()->IsSetupFullyCompleted;
    };
    while (!setUp() && frames < kSetupFrameLimit) {
        co_await engine::NextFrame{};
        ++frames;
    }
    // Covers both scene loads and the match setup. If the wait ran out, the stored value is the
    // time spent waiting.
    _recorder->SetLevelLoadedTimeForCurrentSection(static_cast<float>(engine::Time::realtimeSinceStartup() - loadStart));
    frames = 0;
    // A level that never finished its setup skips this second wait, so it cannot use up both
    // limits.
    while (setUp() && !_matchStarted && frames < kStartFrameLimit) {
        co_await engine::NextFrame{};
        ++frames;
    }
    MatchManager::OnMatchStarted.RemoveAll(this);
    if (!_matchStarted) {
        engine::Debug::LogError("PerformanceTestRunner: " + levelScene +
                                (setUp() ? " did not start its match in time" : " did not set up its match in time") +
                                "; it is skipped");
        _failedLevels.push_back(levelScene);
        MatchManager::UseTestPlayersForNextMatch = false;
        co_return;
    }
    // Capturing covers two seconds of play plus 360 camera steps of 1.0 each, one full turn. The
    // steps are counted in frames, so at 30 frames per second the turn takes 12 seconds, against 6
    // at 60.
    _state = State::Capturing;
    co_await engine::WaitForSeconds{2.0f};
    for (int i = 0; i < kCameraTurnFrames; ++i) {
        if (kestrel::Service<CameraController>::IsValid()) {
            kestrel::Service<CameraController>::Instance()->RotateCamera(1.0f);
        }
        co_await engine::NextFrame{};
    }
    // Stops Update from recording before the next level begins to load; otherwise the loading
    // hitch would count towards this level.
    _state = State::Idle;
    co_await engine::NextFrame{};
}

void PerformanceTestRunner::ShowResults() {
    const VirelPerformanceResults results = _recorder->GenerateResults();
    if (_performanceTestResultsPanel) {
        _performanceTestResultsPanel->DisplayResults(results, _frameDropPercentageFailThreshold);
    } else {
        engine::Debug::LogError("PerformanceTestRunner: there is no results screen; the results are in the report only");
    }
    kestrel::PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_SLACK_MESSAGE = results.ChatSummary();
    const std::string report = results.TextReport(LocalDateTime());
    kestrel::PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE_LOG_MESSAGE = report;
    // Raised only after both messages are filled, so a harness that polls this flag finds them
    // ready.
    kestrel::PerformanceTestBridge::PERFORMANCE_TEST_COMPLETE = true;
    kestrel::PerformanceTestFrameTimeRecorder::Instance().Deactivate();
    SaveLogOnDevice(report);
    engine::Debug::Log("Log file path: " + LogSavePath());
    if (_performanceTestResultsPanel) {
        _performanceTestResultsPanel->ShowLogFilePath(LogSavePath());
    }
    _finished = true;
}

engine::Routine PerformanceTestRunner::CloseTutorialPopup() {
    if (!kestrel::Service<TutorialPopupService>::IsValid()) {
        co_return;
    }
    kestrel::Service<TutorialPopupService>::Instance()->CheckAndClose();
    int frames = 0;
    // A service that has gone away counts as closed, so a popup destroyed during the wait ends it
    // without an error.
    auto open = [] {
        return kestrel::Service<TutorialPopupService>::IsValid() &&
               kestrel::Service<TutorialPopupService>::Instance()->CurrentState() != TutorialPopupService::State::Closed;
    };
    while (open() && frames < kTutorialCloseFrameLimit) {
        co_await engine::NextFrame{};
        ++frames;
    }
    if (open()) {
        engine::Debug::LogError("PerformanceTestRunner: the tutorial popup did not close in time");
    }
}

void PerformanceTestRunner::Export() {
    // The developer picks the recipient in the share sheet.
    kestrel::NativeSharing::Instance().SendEmail("", "Performamce Log", "", LogSavePath());
}

// The atomic write avoids leaving a half-written report, and a later run replaces the file. A
// failure is only logged, so ShowResults still completes.
void PerformanceTestRunner::SaveLogOnDevice(const std::string& log) {
    if (!engine::FileUtil::WriteFileAtomic(LogSavePath(), log)) {
        engine::Debug::LogError("PerformanceTestRunner: the report could not be written to " + LogSavePath());
    }
}

} // namespace virel
