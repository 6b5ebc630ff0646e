#pragma once
// The engine log: every line goes to the registered listeners, to stderr and to
// the log file in the persistent data folder.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType type);

class Debug {
public:
    using Listener = std::function<void(const std::string& message, LogType type, const Object* context)>;

    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogAssertion(std::string_view message, const Object* context = nullptr);
    static void LogException(std::string_view message, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    // May be called from any thread; listeners must be thread-safe themselves.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // The log file; empty closes it. Opened by the engine in the persistent data folder.
    static void SetLogFile(const std::string& path);
    static void SetEchoToStderr(bool echo);
    static bool EchoToStderr();
};

} // namespace engine
