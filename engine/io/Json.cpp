#include "engine/io/Json.h"

#include "engine/core/Debug.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

thread_local JsonErrorSink* t_currentSink = nullptr;

} // namespace

std::string JsonErrorSink::Describe() const {
    std::string text;
    for (const JsonReadError& error : _errors) {
        if (!text.empty()) {
            text += "; ";
        }
        text += error.path.empty() ? std::string("(document)") : error.path;
        text += ": ";
        text += error.message;
    }
    return text;
}

JsonErrorScope::JsonErrorScope(JsonErrorSink& sink) : _previous(t_currentSink) { t_currentSink = &sink; }

JsonErrorScope::~JsonErrorScope() { t_currentSink = _previous; }

JsonErrorSink* JsonErrorScope::Current() { return t_currentSink; }

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        if (error) {
            // Drop the "[json.exception.parse_error.101] " tag: the rest is what a reader needs.
            std::string message = e.what();
            const std::size_t tagEnd = message.find("] ");
            if (!message.empty() && message.front() == '[' && tagEnd != std::string::npos) {
                message.erase(0, tagEnd + 2);
            }
            *error = std::move(message);
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

std::string DumpJson(const Json& json, bool pretty) {
    return json.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

namespace json_detail {

double FloatToNumber(float value) {
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = static_cast<double>(value);
    if (written.ec == std::errc()) {
        std::from_chars(buffer, written.ptr, widened);
    }
    return widened;
}

std::optional<float> NumberToFloat(double value) {
    // Halfway between the largest float and the next power of two: from there on a float rounds to infinity.
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (!std::isfinite(value) || std::abs(value) >= kRoundsToInfinity) {
        return std::nullopt;
    }
    const double largest = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(std::clamp(value, -largest, largest));
}

std::string ReadContext::Path() const {
    std::string path;
    for (const Segment& segment : _path) {
        if (segment.isIndex) {
            path += '[';
            path += std::to_string(segment.index);
            path += ']';
        } else {
            if (!path.empty()) {
                path += '.';
            }
            path += segment.key;
        }
    }
    return path;
}

void ReadContext::Report(std::string message) {
    if (_sink) {
        _sink->Add(JsonReadError{Path(), std::move(message)});
        return;
    }
    const std::string path = Path();
    Debug::LogWarning("JSON read: " + (path.empty() ? std::string("(document)") : path) + ": " + message +
                      "; value skipped");
}

void ReadContext::Mismatch(const char* expected, const Json& found) {
    Report(std::string("expected ") + expected + ", found " + found.type_name());
}

void ReportWriteFailure(const char* what) { Debug::LogError(std::string("JSON write failed: ") + what); }

} // namespace json_detail

} // namespace engine
