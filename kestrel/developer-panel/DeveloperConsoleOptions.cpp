/*
 * Puts two actions on the debug console's options tab and carries them out: emptying the
 * preference store and writing the console's entries to a JSON file. The dump is a chain in which
 * EmailLogs takes its text from BuildPlayerLogJson, which serialises the rows CreateConsoleDump
 * makes from a copy of the entries. Nothing is kept between calls, and failures go to the engine
 * log.
 */
#include "kestrel/developer-panel/DeveloperConsoleOptions.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/Json.h"
#include "engine/io/PlayerPrefs.h"
#include "kestrel/developer-panel/DebugConsole.h"

namespace kestrel {

void DeveloperConsoleOptions::Install() {
    DebugConsole& console = DebugConsole::Instance();
    console.AddOption("ClearPlayerPrefs", [] { ClearPlayerPrefs(); });
    console.AddOption("EmailLogs", [] { EmailLogs(); });
}

void DeveloperConsoleOptions::ClearPlayerPrefs() {
    engine::PlayerPrefs::DeleteAll();
    if (!engine::PlayerPrefs::Save()) {
        engine::Debug::LogError("ClearPlayerPrefs: the emptied preferences could not be saved");
    }
}

std::string DeveloperConsoleOptions::DumpPath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / CONSOLE_TEMP_FILENAME).string();
}

// The text is built before anything is logged here, so a dump never contains the message about its
// own writing.
bool DeveloperConsoleOptions::EmailLogs() {
    const std::string json = BuildPlayerLogJson();
    const std::filesystem::path path = DumpPath();
    std::string error;
    // The || stops at the first failure: without the folder no write is tried, and error still
    // describes the step that failed.
    if (!engine::FileUtil::CreateDirectories(path.parent_path(), &error) ||
        !engine::FileUtil::WriteFileAtomic(path, json, &error)) {
        engine::Debug::LogError("EmailLogs: the console log could not be written: " + error);
        return false;
    }
    engine::Debug::Log("EmailLogs: the console log is in " + path.string());
    return true;
}

std::vector<std::vector<std::string>> DeveloperConsoleOptions::CreateConsoleDump() {
    std::vector<std::vector<std::string>> dump;
    for (const ConsoleEntry& entry : DebugConsole::Instance().Entries()) {
        std::vector<std::string> row{engine::LogTypeName(entry.type), entry.message, entry.stackTrace};
        // An entry seen three times gives four texts ending in "3", while one seen once gives
        // three, so readers must check the row's length.
        if (entry.count > 1) {
            row.push_back(std::to_string(entry.count));
        }
        dump.push_back(std::move(row));
    }
    return dump;
}

std::string DeveloperConsoleOptions::BuildPlayerLogJson() {
    engine::Json document = engine::Json::array();
    for (const std::vector<std::string>& row : CreateConsoleDump()) {
        document.push_back(row);
    }
    // Messages may hold any bytes; invalid UTF-8 is replaced rather than ending the dump.
    return document.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

} // namespace kestrel
