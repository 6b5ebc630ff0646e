#pragma once
// The game started the way a player starts it: the start-up scene with its
// global services, over the simulated platform in a private cloud folder, the
// persistent folder private to the test. Every platform answer comes in real
// time, so frames are run with a short sleep between them.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/DesktopNotifier.h"
#include "engine/platform/SimulatedPlatform.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "kestrel/quorvia/QuorviaSignInReport.h"
#include "quorvia-sdk/SdkProvider.h"
#include "tests/support/TestSupport.h"

namespace flowtest {

using State = virel::GameStateManager::ApplicationState;

class StartupTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        ResetStatics();
        vtest::EngineTest::SetUp();
        RecordScenes();
    }
    void RecordScenes() {
        engine::SceneManager::sceneLoaded().Add(
            this, [this](engine::Scene* scene, engine::LoadSceneMode) { scenesLoaded.push_back(scene->name()); },
            engine::ListenerLifetime::Persistent);
    }
    void TearDown() override {
        engine::SceneManager::sceneLoaded().RemoveAll(this);
        if (_platform) {
            _platform->WaitIdle();
        }
        vtest::EngineTest::TearDown();
        engine::SimulatedPlatform::Uninstall();
        _platform.reset();
        ResetStatics();
    }

    static void ResetStatics() {
        quorvia::SdkProvider::ResetForTests();
        kestrel::QuorviaSignInReport::ResetForTests();
        virel::SettingsPref::ResetForTests();
        engine::DesktopNotifier::ResetForTests();
    }

    std::string cloudFolder() const { return (_folder.path() / "cloud").string(); }

    // The platform with `playerId` signed in (none when empty), then the game from its first scene.
    void Launch(const std::string& playerId = "qv-player-1", const std::string& language = "en-US",
                const std::string& deviceId = "device-a") {
        engine::SimulatedPlatformOptions options;
        options.cloudFolder = cloudFolder();
        options.deviceId = deviceId;
        options.playerId = playerId;
        options.preferredLanguage = language;
        options.minDelay = options.maxDelay = std::chrono::milliseconds(1);
        _platform = engine::SimulatedPlatform::Install(options);
        eng().Start("Startup");
    }

    // What a restart of the program leaves: the store on disk, a new engine, the platform's library anew.
    void Restart() {
        engine::PlayerPrefs::Save();
        if (_platform) {
            _platform->WaitIdle();
        }
        _engine.reset();
        engine::SimulatedPlatform::Uninstall();
        _platform.reset();
        ResetStatics();
        engine::PlayerPrefs::Reload();
        scenesLoaded.clear();
        _engine = std::make_unique<engine::Engine>();
        RecordScenes();
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            Frames(1);
        }
        return done();
    }

    static virel::SaveGameManager* Saves() {
        return kestrel::Service<virel::SaveGameManager>::IsValid() ? kestrel::Service<virel::SaveGameManager>::Instance()
                                                                   : nullptr;
    }
    static virel::GameStateManager* States() {
        return kestrel::Service<virel::GameStateManager>::IsValid()
                   ? kestrel::Service<virel::GameStateManager>::Instance()
                   : nullptr;
    }
    static virel::RunManager* Runs() {
        return kestrel::Service<virel::RunManager>::IsValid() ? kestrel::Service<virel::RunManager>::Instance() : nullptr;
    }
    static bool InState(State state) { return States() != nullptr && States()->CurrentApplicationState() == state; }
    static bool ActiveSceneIs(const std::string& name) {
        const engine::Scene* active = engine::SceneManager::GetActiveScene();
        return active != nullptr && active->name() == name;
    }
    int TimesLoaded(const std::string& scene) const {
        return static_cast<int>(std::count(scenesLoaded.begin(), scenesLoaded.end(), scene));
    }

    std::vector<std::string> scenesLoaded;
    std::shared_ptr<engine::SimulatedPlatform> _platform;
};

} // namespace flowtest
