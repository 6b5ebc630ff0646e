#include "kestrel/core/D.h"

#include <cmath>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "kestrel/core/LocalClock.h"

namespace kestrel {

namespace log_detail {

LogArg Missing() {
    LogArg arg;
    arg.missing = true;
    return arg;
}

LogArg Owned(std::string text) {
    LogArg arg;
    arg.owned = std::move(text);
    arg.useOwned = true;
    return arg;
}

LogArg View(std::string_view text) {
    LogArg arg;
    arg.view = text;
    return arg;
}

LogArg FromObject(const engine::Object* object) {
    if (object == nullptr || !object->IsAlive()) {
        return Missing();
    }
    LogArg arg = Owned(object->name() + " (" + TypeName(typeid(*object)) + ")");
    arg.object = object;
    return arg;
}

LogArg FromType(const std::type_info& type) { return Owned(TypeName(type)); }

std::string FloatText(double value, bool singlePrecision) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    const auto result = singlePrecision
                            ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value))
                            : std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

} // namespace log_detail

namespace {

// Main-thread logging reuses one buffer; a stray call from another thread gets its own.
thread_local std::string t_buffer;

struct History {
    std::mutex locker;
    std::vector<LogItem> logs;
};

History& TheHistory() {
    static History history;
    return history;
}

const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();

int CurrentFrame() { return engine::Engine::HasCurrent() ? engine::Time::frameCount() : 0; }

void FormatInto(std::string& out, int frame, std::initializer_list<LogArg> items) {
    out += std::to_string(frame);
    for (const LogArg& item : items) {
        out += ' ';
        if (item.missing) {
            out += "Null";
        } else {
            out += item.text();
        }
    }
}

} // namespace

std::string D::Format(std::initializer_list<LogArg> items) {
    std::string text;
    FormatInto(text, CurrentFrame(), items);
    return text;
}

void D::Write(engine::LogType type, std::initializer_list<LogArg> items) {
    t_buffer.clear();
    FormatInto(t_buffer, CurrentFrame(), items);
    const engine::Object* context = nullptr;
    if (items.size() > 0) {
        const LogArg& last = *(items.end() - 1);
        if (!last.missing) {
            context = last.object;
        }
    }
    const std::string text = t_buffer;
    t_buffer.clear();
    engine::Debug::Write(type, text, context);
}

void D::TimeBomb(std::chrono::local_seconds deadline, std::string_view message) {
    // In seconds: far deadlines do not fit a nanosecond count.
    if (std::chrono::floor<std::chrono::seconds>(LocalClock::Now()) > deadline) {
        Error(message);
    }
}

void D::HandleMessageReceived(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    AddLog(type, message, stackTrace);
}

void D::AddLog(engine::LogType type, const std::string& message, const std::string& stackTrace) {
    LogItem item;
    item.type = type;
    item.message = message;
    item.stack = stackTrace;
    item.time = std::chrono::duration<float>(std::chrono::steady_clock::now() - g_programStart).count();
    History& history = TheHistory();
    std::lock_guard<std::mutex> lock(history.locker);
    history.logs.push_back(std::move(item));
}

std::vector<LogItem> D::logs() {
    History& history = TheHistory();
    std::lock_guard<std::mutex> lock(history.locker);
    return history.logs;
}

void D::ClearLogs() {
    History& history = TheHistory();
    std::lock_guard<std::mutex> lock(history.locker);
    history.logs.clear();
}

} // namespace kestrel
