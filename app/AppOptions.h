#pragma once
// The command line of the game.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    bool help = false;
    bool headless = false;
    int frames = -1;  // -1: until the game quits
    std::string scene;
    std::string dataDir;
    std::string screenshot;  // a PNG of the screen after the last frame, then exit
};

// Nullopt with a message in *error for an unknown flag or a bad value.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error);
std::string AppUsage();

} // namespace app
