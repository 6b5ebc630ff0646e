#pragma once
// Runs an external program (no shell) and captures its standard output and
// error. Developer tooling only; nothing in the game runs commands.
#include <functional>
#include <string>
#include <vector>

#include "kestrel/core/CommandLineResult.h"

namespace kestrel {

class CommandLineUtility {
public:
    using Callback = std::function<void(const CommandLineResult&)>;

    // Waits for the program to end. `command` is looked up on PATH; `arguments` is split
    // on blanks, double quotes grouping. A program that cannot start gives exit code -1,
    // the reason as the error, and a logged error.
    static CommandLineResult Execute(const std::string& command, const std::string& arguments,
                                     const std::string& workingDirectory = std::string(), bool showLogs = false);

    // Returns at once; runs the program on a new thread and calls onDone there with the
    // output and error trimmed. Not called when the program cannot start.
    static void ExecuteOnThread(const std::string& command, const std::string& arguments, Callback onDone,
                                const std::string& workingDirectory = std::string(), bool showLogs = false);

    // Blank-separated words; "..." groups blanks into one word; \" is a literal quote.
    static std::vector<std::string> SplitArguments(const std::string& arguments);
};

} // namespace kestrel
