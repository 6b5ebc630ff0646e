#pragma once
// The application facade: where data lives, what the device is, and how the app
// asks to stop or hands an address to the desktop.
#include "engine/core/Event.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
public:
    // Receives the full argument list, argv[0] being the program; true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // Writable per-user folder, created on first use. SetPersistentDataPath (the --data-dir
    // flag) wins, then $VIREL_DATA_DIR_OVERRIDE, then $XDG_DATA_HOME/virel, then
    // $HOME/.local/share/virel. An empty dir clears the override.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);

    // Read-only designer data: SetDataPath, then $VIREL_RESOURCES_DIR, then a data folder
    // beside the executable or its parent, then the folder the build was configured with.
    static std::string dataPath();
    static void SetDataPath(const std::string& dir);

    // The build's own resources (build and version information), written into the build folder so
    // that the source data stays as checked in: SetGeneratedDataPath, else the folder the build
    // writes them to. Resources looks here before dataPath(). An empty dir clears the override.
    static std::string generatedDataPath();
    static void SetGeneratedDataPath(const std::string& dir);

    static std::string version();
    static std::string platform() { return "Linux"; }
    static bool isEditor() { return false; }
    static bool isDebugBuild();
    static void SetDebugBuild(bool debug);
    static std::string deviceModel();
    // Random, made once and kept in the persistent folder as "device-id".
    static std::string deviceUniqueIdentifier();
    // Whether a network other than the loopback is up: what a desktop can tell of the internet
    // being reachable. The system is asked at most once a second; an override pins the answer
    // (nullopt goes back to asking).
    static bool internetReachable();
    static void SetInternetReachableOverride(std::optional<bool> reachable);
    // Two-letter code from LANGUAGE, LC_ALL, LC_MESSAGES, LANG; "en" when none says.
    static std::string systemLanguage();

    // -1 lets the frame loop use its own pace.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Asks the frame loop to stop; quitting() is raised on the first request only.
    static void Quit();
    static bool QuitRequested();
    static Event<>& quitting();

    // Hands an http, https or mailto address to the desktop opener as a single argument.
    static bool OpenURL(std::string_view url);
    // Replaces the process launcher behind OpenURL (tests); an empty function restores it.
    static void SetLauncher(Launcher launcher);

    // Back to a fresh start: no quit request or quit listeners, no overrides, default launcher.
    static void ResetForTests();
};

} // namespace engine
