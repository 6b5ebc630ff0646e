#include "quorvia-sdk/telemetry/InGameEvent.h"

#include <cmath>
#include <cstdio>

#include "engine/io/Json.h"

namespace quorvia {

namespace {

// Always with a decimal point, as the platform's parser expects of a double.
std::string Double(double value) {
    if (!std::isfinite(value)) {
        return "0.0";
    }
    std::string text = engine::Json(value).dump();
    if (text.find_first_of(".eE") == std::string::npos) {
        text += ".0";
    }
    return text;
}

void Add(std::string& json, const char* key, const std::string& rawValue) {
    json += json.size() > 1 ? "," : "";
    json += engine::Json(key).dump() + ":" + rawValue;
}

void Add(std::string& json, const char* key, const std::optional<std::string>& text) {
    if (text) {
        Add(json, key, engine::Json(*text).dump());
    }
}

} // namespace

std::string InGameEvent::ToJson() const { return "{}"; }

std::string FirstTimeUserExperienceStepComplete::ToJson() const {
    std::string json = "{";
    Add(json, "stepNumber", Double(_stepNumber));
    Add(json, "stepName", _stepName);
    Add(json, "stepDesc", stepDesc);
    return json + "}";
}

std::string ProgressCheckpointComplete::ToJson() const {
    std::string json = "{";
    Add(json, "checkpointNumber", Double(_checkpointNumber));
    Add(json, "checkpointName", _checkpointName);
    Add(json, "checkpointType", _checkpointType);
    Add(json, "checkpointDesc", checkpointDesc);
    return json + "}";
}

} // namespace quorvia
