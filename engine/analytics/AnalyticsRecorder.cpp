#include "engine/analytics/AnalyticsRecorder.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/io/Application.h"

namespace engine {

namespace {

struct RecorderState {
    bool initialized = false;
    bool collecting = false;
    std::string userId;
    int recorded = 0;
};

RecorderState& State() {
    static RecorderState state;
    return state;
}

void Append(const std::string& eventName, const Json* parameters) {
    RecorderState& state = State();
    if (!state.initialized || !state.collecting) {
        return;
    }
    if (eventName.empty()) {
        Debug::LogError("Analytics: an event without a name is not recorded");
        return;
    }
    Json line = Json::object();
    line["event"] = eventName;
    line["userId"] = state.userId;
    line["time"] = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    if (parameters != nullptr) {
        line["parameters"] = *parameters;
    }
    const std::filesystem::path path = AnalyticsRecorder::filePath();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out) {
        Debug::LogError("Analytics: the event log cannot be opened; \"" + eventName + "\" is dropped");
        return;
    }
    // Invalid UTF-8 in a value is replaced rather than aborting the write.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out) {
        Debug::LogError("Analytics: the event log cannot be written; \"" + eventName + "\" is dropped");
        return;
    }
    ++state.recorded;
}

} // namespace

bool AnalyticsRecorder::Initialize() {
    State().initialized = true;
    return true;
}

bool AnalyticsRecorder::IsInitialized() { return State().initialized; }

void AnalyticsRecorder::RecordEvent(std::string_view eventName) { Append(std::string(eventName), nullptr); }

void AnalyticsRecorder::RecordEvent(const CustomEvent& event) { Append(event.name(), &event.parameters()); }

void AnalyticsRecorder::SetExternalUserId(std::string_view userId) { State().userId = std::string(userId); }

const std::string& AnalyticsRecorder::ExternalUserId() { return State().userId; }

void AnalyticsRecorder::StartDataCollection() {
    if (!State().initialized) {
        Debug::LogWarning("Analytics: data collection asked for before initialisation");
    }
    State().collecting = true;
}

void AnalyticsRecorder::StopDataCollection() { State().collecting = false; }

bool AnalyticsRecorder::IsCollecting() { return State().initialized && State().collecting; }

int AnalyticsRecorder::RecordedCount() { return State().recorded; }

std::string AnalyticsRecorder::filePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / "analytics" / "events.jsonl").string();
}

void AnalyticsRecorder::ResetForTests() { State() = RecorderState{}; }

} // namespace engine
