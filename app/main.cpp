// The game's entry point: parses the command line, starts the engine on the
// first scene and runs the frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"

namespace {

constexpr const char* kFirstScene = "MatchScene";
constexpr float kFrameLength = 1.0f / 60.0f;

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
    if (!options->dataDir.empty()) {
        engine::Application::SetPersistentDataPath(options->dataDir);
    }
    engine::Debug::SetLogFile(engine::Application::persistentDataPath() + "/Player.log");

    const std::string scene = options->scene.empty() ? kFirstScene : options->scene;
    if (!engine::SceneManager::SceneExists(scene)) {
        std::fprintf(stderr, "virel: there is no scene named '%s'\n", scene.c_str());
        return 1;
    }

    engine::Engine engine;
    engine.Start(scene);
    for (int frame = 0; options->frames < 0 || frame < options->frames; ++frame) {
        if (engine::Application::QuitRequested()) {
            break;
        }
        engine.Frame(kFrameLength);
    }
    engine.NotifyApplicationQuit();
    engine::PlayerPrefs::Save();
    engine::Debug::SetLogFile("");
    return 0;
}
