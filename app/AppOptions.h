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
    std::string level;  // the level a match starts on at once; empty: the start-up flow (unless a scene is given)
    std::string dataDir;
    std::string cloudDir;  // the simulated platform's cloud folder, shared by game processes on this machine
    std::string screenshot;  // a PNG of the screen after the last frame, then exit
    bool developerPanel = false;  // open the developer panel once it is set up (development builds)
    // Grading means for the scenes that grade: "built-in", "fullscreen", "inline" or "none"; empty: the scene's own.
    std::string grading;
    std::optional<int> seed;  // the match seed; the clock when not given
    std::string settings;  // a settings page to open once the interface is up; empty: none
};

// Nullopt with a message in *error for an unknown flag or a bad value.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error);
std::string AppUsage();

// The level a `--level` value names: a scene's own name ("Level_Boss_Sun") stands for its level ("Boss_Sun").
std::string LevelNameOf(const std::string& level, const std::vector<std::string>& shippedLevels);

// False with a message naming the shipped levels when `level` is not one of them.
bool CheckLevel(const std::string& level, const std::vector<std::string>& shippedLevels, std::string* error);

// True when saves and settings can be kept in `dir`: it is (or is now made) a folder a file can be
// written in. Otherwise false with the reason, for the game to say and stop on.
bool CheckDataDir(const std::string& dir, std::string* error);

// SDL falls back to a driver that shows nothing ("offscreen", "dummy") when no display answers;
// unless that driver was asked for (`requested`, the SDL_VIDEODRIVER setting, may be null), the
// game has no display and should say so.
bool IsSilentFallbackDriver(const char* chosen, const char* requested);

} // namespace app
