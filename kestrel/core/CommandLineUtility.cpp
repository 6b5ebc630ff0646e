#include "kestrel/core/CommandLineUtility.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/core/Debug.h"

extern char** environ;

namespace kestrel {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    bool Open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        read = fds[0];
        write = fds[1];
        return true;
    }
    void CloseRead() {
        if (read >= 0) {
            ::close(read);
            read = -1;
        }
    }
    void CloseWrite() {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
};

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Nullopt with `reason` set when the program could not be started.
std::optional<CommandLineResult> Run(const std::string& command, const std::string& arguments,
                                     const std::string& workingDirectory, std::string& reason) {
    Pipe out;
    Pipe err;
    if (!out.Open() || !err.Open()) {
        reason = std::string("cannot open pipes: ") + std::strerror(errno);
        return std::nullopt;
    }

    std::vector<std::string> words = CommandLineUtility::SplitArguments(arguments);
    words.insert(words.begin(), command);
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    if (!workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    }
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, command.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        reason = "cannot start '" + command + "': " + std::strerror(spawned);
        return std::nullopt;
    }
    out.CloseWrite();
    err.CloseWrite();

    // Both streams are drained together so that a full pipe on one cannot stall the other.
    CommandLineResult result;
    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    std::string* sinks[2] = {&result.output, &result.error};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof(buffer));
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exitCode = 128 + WTERMSIG(status);
    }
    return result;
}

} // namespace

std::vector<std::string> CommandLineUtility::SplitArguments(const std::string& arguments) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char c = arguments[i];
        if (c == '\\' && i + 1 < arguments.size() && arguments[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

CommandLineResult CommandLineUtility::Execute(const std::string& command, const std::string& arguments,
                                              const std::string& workingDirectory, bool showLogs) {
    std::string reason;
    if (std::optional<CommandLineResult> result = Run(command, arguments, workingDirectory, reason)) {
        return *result;
    }
    engine::Debug::LogError("CommandLineUtility: " + reason);
    CommandLineResult failed;
    failed.exitCode = -1;
    failed.error = reason;
    return failed;
}

void CommandLineUtility::ExecuteOnThread(const std::string& command, const std::string& arguments, Callback onDone,
                                         const std::string& workingDirectory, bool showLogs) {
    std::thread([command, arguments, onDone = std::move(onDone), workingDirectory] {
        std::string reason;
        std::optional<CommandLineResult> result = Run(command, arguments, workingDirectory, reason);
        if (!result) {
            engine::Debug::LogError("CommandLineUtility: " + reason);
            return;
        }
        result->output = Trim(result->output);
        result->error = Trim(result->error);
        if (onDone) {
            onDone(*result);
        }
    }).detach();
}

} // namespace kestrel
