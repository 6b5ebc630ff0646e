// The game's entry point: parses the command line, opens the window (or runs
// headless), starts the engine on the first scene and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/AppOptions.h"
#include "app/MatchLauncher.h"
#include "app/SettingsPageOption.h"
#ifdef VIREL_DEVELOPMENT_TOOLS
#include "kestrel/developer-panel/DeveloperPanel.h"
#endif
#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputFeed.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/DevOverlay.h"
#include "engine/platform/SimulatedCrashReportService.h"
#include "engine/platform/SimulatedPlatform.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "game/HelperClasses/MatchSeed.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/MetaGame/VideoConfig.h"
#include "game/PostProcessing/PostProcessLUT.h"
#include "quorvia-sdk/crashreporting/CrashReporter.h"

namespace {

constexpr float kFrameLength = 1.0f / 60.0f;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr int kHeadlessFallbackFrames = 60 * 30;  // without a display, 30 s of logged game
constexpr int kScreenshotReadyCap = 60 * 20;
constexpr int kScreenshotSettleFrames = 90;

// Device events go to the input system; the window keeps its own events for the render system.
void FeedInput() {
    SDL_PumpEvents();
    SDL_Event events[64];
    int count = 0;
    while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < count; ++i) {
            engine::InputSystem::Instance()->HandleSdlEvent(events[i]);
            engine::DevOverlay::HandleSdlEvent(events[i]);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<app::AppOptions> options = app::ParseAppOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "virel: %s\n%s", error.c_str(), app::AppUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", app::AppUsage().c_str());
        return 0;
    }
    if (!options->grading.empty()) {
        using Mode = virel::PostProcessLUT::Mode;
        const std::string& g = options->grading;
        virel::PostProcessLUT::SetStartModeOverride(g == "built-in"     ? Mode::BuiltIn
                                                    : g == "fullscreen" ? Mode::Fullscreen
                                                    : g == "inline"     ? Mode::InlineShader
                                                                        : Mode::None);
    }
    if (!options->dataDir.empty()) {
        // A folder that cannot hold saves would let the game play on and lose every one of them.
        if (!app::CheckDataDir(options->dataDir, &error)) {
            std::fprintf(stderr, "virel: %s\n", error.c_str());
            return 1;
        }
        engine::Application::SetPersistentDataPath(options->dataDir);
    }
    virel::MatchSeed::SetFixed(options->seed);
    virel::VideoConfig::InitVideoConfig();
    engine::Debug::SetLogFile(engine::Application::persistentDataPath() + "/Player.log");

    // The platform's library on this machine, behind the Java bridge.
    engine::SimulatedPlatformOptions platformOptions;
    platformOptions.cloudFolder = options->cloudDir;
    const std::shared_ptr<engine::SimulatedPlatform> platform = engine::SimulatedPlatform::Install(platformOptions);
    // Crash reports go to the simulated crash-report service beside the simulated cloud.
    quorvia::CrashReporter::ServiceFactory = [folder = platform->blobStore().cloudFolder() / "crash-reports"] {
        return std::make_shared<engine::SimulatedCrashReportService>(folder);
    };

    // --level opens on the level's scene with the match scene loaded over it; without --level or --scene the
    // game goes through its start-up scene to the sign-in splash and the lobby.
    const bool matchOnLevel = options->scene.empty() && !options->level.empty();
    if (matchOnLevel) {
        options->level = app::LevelNameOf(options->level, app::PlayableLevels());
    }
    if (matchOnLevel && !app::CheckLevel(options->level, app::PlayableLevels(), &error)) {
        std::fprintf(stderr, "virel: %s\n", error.c_str());
        return 1;
    }
    const std::string scene = matchOnLevel           ? app::LevelSceneName(options->level)
                              : options->scene.empty() ? std::string(app::kStartupScene)
                                                       : options->scene;
    if (!engine::SceneManager::SceneExists(scene)) {
        std::fprintf(stderr, "virel: there is no scene named '%s'\n", scene.c_str());
        return 1;
    }

    bool windowed = false;
    if (!options->headless) {
        std::string reason;
        windowed = engine::Window::Open("Virel", kWindowWidth, kWindowHeight, &reason);
        // A window nobody can see is no window for a player: say so and run the bounded headless match.
        if (windowed && options->screenshot.empty() &&
            app::IsSilentFallbackDriver(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
            engine::Window::Close();
            windowed = false;
            reason = "no display to show it on";
        }
        if (!windowed) {
            if (!options->screenshot.empty()) {
                std::fprintf(stderr, "virel: no window for the screenshot: %s\n", reason.c_str());
                return 1;
            }
            std::fprintf(stderr, "virel: no window (%s); running headless for %d frames\n", reason.c_str(),
                         options->frames >= 0 ? options->frames : kHeadlessFallbackFrames);
            if (options->frames < 0) {
                options->frames = kHeadlessFallbackFrames;
            }
        }
    }
    // A screenshot without a frame count waits for the player's first turn on a level (capped).
    const bool screenshotWhenReady = !options->screenshot.empty() && options->frames < 0 && matchOnLevel;
    if (!options->screenshot.empty() && options->frames < 0) {
        options->frames = screenshotWhenReady ? kScreenshotReadyCap : 1;
    }
    int status = 0;
    {
        engine::Engine engine;
        if (windowed) {
            engine.CreateSystem<engine::RenderSystem>();
            engine::InputSystem::Instance()->sdlFeed().AttachWindow(engine::Window::handle());
        }
        // Sound before the first scene, so its emitters post into the banks; headless runs mix into
        // the recording device and need no sound card.
        engine::Audio::UseSoundEngine(windowed);
        app::MatchLauncher launcher(matchOnLevel ? app::MatchLauncher::IntroStart::Always
                                                 : app::MatchLauncher::IntroStart::WithoutLoadoutScreen);
#ifdef VIREL_DEVELOPMENT_TOOLS
        // The developer panel needs a window to draw into.
        kestrel::DeveloperPanel* developerPanel = windowed ? kestrel::DeveloperPanel::CreatePanel() : nullptr;
        if (developerPanel != nullptr && options->developerPanel && !options->screenshot.empty()) {
            engine::DevOverlay::SetShownInCaptures(true);
        }
#endif
        // The start-up scene reads the stored settings during sign-in; a scene opened directly keeps the
        // player's language too.
        if (scene != app::kStartupScene) {
            virel::SettingsPref::Load();
        }
        engine.Start(scene);
        if (matchOnLevel) {
            // Queued now, the match scene joins the level in the first frame, before anything starts.
            engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);
        }
        // A window runs on measured time; headless runs and screenshots step a fixed length, so they repeat.
        const bool measured = windowed && options->screenshot.empty();
        bool settingsOpened = options->settings.empty();
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        int readyFrames = 0;
        for (int frame = 0; options->frames < 0 || frame < options->frames; ++frame) {
            if (engine::Application::QuitRequested()) {
                break;
            }
            // Some frames after the turn begins, so the banner and the pawns' HUDs have settled.
            if (screenshotWhenReady && launcher.PlayerTurnReady() && ++readyFrames > kScreenshotSettleFrames) {
                break;
            }
            float dt = kFrameLength;
            if (measured) {
                const Clock::time_point frameStart = last + std::chrono::duration_cast<Clock::duration>(
                                                                std::chrono::duration<float>(kFrameLength));
                std::this_thread::sleep_until(frameStart);
                const Clock::time_point now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            if (windowed) {
                FeedInput();
            }
            engine.Frame(dt);
            if (!settingsOpened) {
                settingsOpened = app::OpenSettingsPage(options->settings);
            }
#ifdef VIREL_DEVELOPMENT_TOOLS
            if (developerPanel != nullptr && options->developerPanel &&
                developerPanel->loadState() == kestrel::DeveloperPanel::LoadState::DONE_SETUP && frame == 1) {
                developerPanel->Open();
            }
#endif
        }
        if (!options->screenshot.empty() && !engine::ScreenCapture::CaptureToPng(options->screenshot)) {
            std::fprintf(stderr, "virel: the screenshot could not be written to %s\n", options->screenshot.c_str());
            status = 1;
        }
        engine.NotifyApplicationQuit();
        if (!engine::PlayerPrefs::Save()) {
            std::fprintf(stderr, "virel: the settings could not be saved in %s\n",
                         engine::Application::persistentDataPath().c_str());
            status = 1;
        }
    }
    // The platform's threads stop before anything they answer to goes away.
    platform->Shutdown();
    // The context goes after the engine, whose objects may still hold GPU resources.
    engine::Window::Close();
    engine::Debug::SetLogFile("");
    return status;
}
