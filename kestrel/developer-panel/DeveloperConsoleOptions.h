#pragma once
// The developer tools' actions in the console's options tab: wiping the per-device preferences
// and dumping the console's log into the persistent data folder.
#include <string>
#include <vector>

namespace kestrel {

class DeveloperConsoleOptions {
public:
    static constexpr const char* CONSOLE_TEMP_FILENAME = "consoledump.json";

    // Adds both actions to the console's options tab.
    static void Install();

    // Deletes every key of the preference store and saves it so.
    static void ClearPlayerPrefs();
    // Writes the dump to the persistent data folder, replacing an earlier one. The log stays on
    // this machine: it is never mailed or uploaded. False (logged) when it cannot be written.
    static bool EmailLogs();
    static std::string DumpPath();

    // [type name, message, stack trace] per entry, and the count as a fourth text when above 1.
    static std::vector<std::vector<std::string>> CreateConsoleDump();
    static std::string BuildPlayerLogJson();
};

} // namespace kestrel
