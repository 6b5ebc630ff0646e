#include "game/UI/Settings/AccessibilitySettings.h"

#include <cmath>
#include <optional>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

bool AccessibilitySettings::ReadFrom(const engine::Json& document, std::string* error) {
    std::string problems;
    auto add = [&problems](const std::string& problem) { problems += (problems.empty() ? "" : "; ") + problem; };
    if (!document.is_object()) {
        add("expected an object of settings");
    } else {
        AccessibilitySettings candidate = *this;
        std::string readError;
        if (!engine::FromJsonValueOverwrite(document, candidate, &readError)) {
            add(readError);
        }
        if (!std::isfinite(candidate.cameraRotateSpeed)) {
            add("cameraRotateSpeed has a value the game cannot use");
            candidate.cameraRotateSpeed = cameraRotateSpeed;
        }
        // A pace of 0 would stop the critical timing for good.
        if (!std::isfinite(candidate.criticalThrowSpeed) || candidate.criticalThrowSpeed <= 0.0f) {
            add("criticalThrowSpeed has a value the game cannot use");
            candidate.criticalThrowSpeed = criticalThrowSpeed;
        }
        *this = candidate;
    }
    if (problems.empty()) {
        return true;
    }
    if (error != nullptr) {
        *error = problems;
    }
    return false;
}

AccessibilitySettings AccessibilitySettings::Load(std::string_view assetName) {
    AccessibilitySettings settings;
    std::optional<engine::Json> document = engine::Resources::LoadJson(assetName);
    if (!document) {
        VirelLog::Error("The accessibility settings '" + std::string(assetName) +
                        "' could not be read; the default values are used");
        return settings;
    }
    std::string error;
    if (!settings.ReadFrom(*document, &error)) {
        VirelLog::Error("The accessibility settings '" + std::string(assetName) + "': " + error +
                        "; those values keep their defaults");
    }
    return settings;
}

AccessibilitySettings AccessibilitySettings::FromField(const engine::Json& field, const std::string& context) {
    if (field.is_string()) {
        return Load(field.get<std::string>());
    }
    AccessibilitySettings settings;
    std::string error;
    if (!settings.ReadFrom(field, &error)) {
        VirelLog::Error(context + ": the accessibility settings: " + error + "; those values keep their defaults");
    }
    return settings;
}

} // namespace virel
