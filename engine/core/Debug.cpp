#include "engine/core/Debug.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::Listener>> listeners;
    int nextId = 1;
    FILE* file = nullptr;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view message, const Object* context) { Write(LogType::Log, message, context); }
void Debug::LogWarning(std::string_view message, const Object* context) { Write(LogType::Warning, message, context); }
void Debug::LogError(std::string_view message, const Object* context) { Write(LogType::Error, message, context); }
void Debug::LogAssertion(std::string_view message, const Object* context) { Write(LogType::Assert, message, context); }
void Debug::LogException(std::string_view message, const Object* context) { Write(LogType::Exception, message, context); }

void Debug::Write(LogType type, std::string_view message, const Object* context) {
    LogState& state = State();
    std::vector<std::pair<int, Listener>> listeners;
    const std::string text(message);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.echo || state.file) {
            const char* prefix = type == LogType::Log ? "" : LogTypeName(type);
            if (state.echo) {
                std::fprintf(stderr, "%s%s%s\n", prefix, *prefix ? ": " : "", text.c_str());
            }
            if (state.file) {
                std::fprintf(state.file, "%s%s%s\n", prefix, *prefix ? ": " : "", text.c_str());
                std::fflush(state.file);
            }
        }
        listeners = state.listeners;
    }
    // Called outside the lock so that a listener may log or remove itself.
    for (auto& entry : listeners) {
        entry.second(text, type, context);
    }
}

int Debug::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Debug::RemoveListener(int id) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Debug::SetLogFile(const std::string& path) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.file) {
        std::fclose(state.file);
        state.file = nullptr;
    }
    if (!path.empty()) {
        state.file = std::fopen(path.c_str(), "w");
    }
}

void Debug::SetEchoToStderr(bool echo) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.echo = echo;
}

bool Debug::EchoToStderr() {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.echo;
}

} // namespace engine
