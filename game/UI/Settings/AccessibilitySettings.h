#pragma once
// The accessibility constants of the button control schemes: the camera
// buttons' step and the pace of the critical-throw timing. Designer data
// (settings/AccessibilitySettings); an absent key keeps the default below.
#include <string>
#include <string_view>

#include "engine/io/Json.h"

namespace virel {

struct AccessibilitySettings {
    static constexpr const char* kDefaultAsset = "settings/AccessibilitySettings";

    // Angle step per frame while a camera button is held.
    float cameraRotateSpeed = 2.0f;
    // Pace of the critical timing, relative to game time, in the button throw scheme.
    float criticalThrowSpeed = 0.6f;

    // Reads the keys present over these values; an unusable one is reported in *error and kept as it was.
    bool ReadFrom(const engine::Json& document, std::string* error);
    // Defaults, then the named document; errors are logged with the name.
    static AccessibilitySettings Load(std::string_view assetName);
    // A designer field naming the document or holding the values inline.
    static AccessibilitySettings FromField(const engine::Json& field, const std::string& context);
};

ENGINE_JSON_FIELDS(AccessibilitySettings, cameraRotateSpeed, criticalThrowSpeed)

} // namespace virel
