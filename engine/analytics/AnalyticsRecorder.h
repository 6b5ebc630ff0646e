#pragma once
// The local analytics service: each recorded event becomes one JSON line,
//     {"event":"levelWin","userId":"p-123","time":1767000000,"parameters":{...}}
// appended to <persistentDataPath>/analytics/events.jsonl.
//
// Nothing is written until Initialize has run and StartDataCollection has been
// called (the player's consent), and nothing after StopDataCollection. The only
// identity in a line is the external user id handed in; no device id is read.
#include <string>
#include <string_view>

#include "engine/io/Json.h"

namespace engine {

class AnalyticsRecorder {
public:
    // A named event with parameters, recorded in the order they were added.
    class CustomEvent {
    public:
        explicit CustomEvent(std::string name) : _name(std::move(name)) {}
        void Add(const std::string& key, const Json& value) { _parameters[key] = value; }
        const std::string& name() const { return _name; }
        const Json& parameters() const { return _parameters; }

    private:
        std::string _name;
        Json _parameters = Json::object();
    };

    // Opens the service; true once ready (also when called again).
    static bool Initialize();
    static bool IsInitialized();

    // An empty name is refused with a logged error.
    static void RecordEvent(std::string_view eventName);
    static void RecordEvent(const CustomEvent& event);

    static void SetExternalUserId(std::string_view userId);
    static const std::string& ExternalUserId();

    static void StartDataCollection();
    static void StopDataCollection();
    static bool IsCollecting();

    // Lines written by this process.
    static int RecordedCount();
    static std::string filePath();

    // Back to a freshly loaded program: not initialised, no consent, no user id.
    static void ResetForTests();
};

} // namespace engine
