#include "game/UI/Settings/AccessibilitySettings.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/io/Resources.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

namespace {

const char* PresetName(ColorPreset preset) {
    switch (preset) {
        case ColorPreset::Default: return "Default";
        case ColorPreset::Preset1: return "Preset1";
        case ColorPreset::Preset2: return "Preset2";
    }
    return "Default";
}

std::optional<ColorPreset> PresetFromName(const std::string& name) {
    for (ColorPreset preset : {ColorPreset::Default, ColorPreset::Preset1, ColorPreset::Preset2}) {
        if (name == PresetName(preset) || name == std::to_string(static_cast<int>(preset))) {
            return preset;
        }
    }
    return std::nullopt;
}

ColorPreset CurrentPreset() { return SettingsPref::ColorBlindPreset(); }

std::string ReplaceAll(std::string_view text, std::string_view target, const std::string& replacement) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(target, start);
        if (found == std::string_view::npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, found - start));
        result.append(replacement);
        start = found + target.size();
    }
}

} // namespace

const AccessibilitySettings::ColorPresetData& AccessibilitySettings::GetColorBlindPreset(ColorPreset preset) const {
    if (const auto it = _colorBlindPresets.find(preset); it != _colorBlindPresets.end()) {
        return it->second;
    }
    VirelLog::Error(std::string("The accessibility settings have no colour preset ") + PresetName(preset) +
                    "; the Default preset is used");
    if (const auto it = _colorBlindPresets.find(ColorPreset::Default); it != _colorBlindPresets.end()) {
        return it->second;
    }
    static const ColorPresetData defaults;
    return defaults;
}

std::string AccessibilitySettings::FixAPIcon(std::string_view text) const {
    return ReplaceAll(text, replaceAPTarget, GetColorBlindPreset(CurrentPreset()).aPIconReference);
}

std::string AccessibilitySettings::FixHPIcon(std::string_view text) const {
    return ReplaceAll(text, replaceHPTarget, GetColorBlindPreset(CurrentPreset()).hPIconReference);
}

std::string AccessibilitySettings::FixHPAndAPIcons(std::string_view text) const { return FixHPIcon(FixAPIcon(text)); }

bool AccessibilitySettings::ReadFrom(const engine::Json& document, std::string* error) {
    std::string problems;
    auto add = [&problems](const std::string& problem) { problems += (problems.empty() ? "" : "; ") + problem; };
    if (!document.is_object()) {
        add("expected an object of settings");
    } else {
        AccessibilitySettings candidate = *this;
        engine::Json constants = document;
        constants.erase("_colorBlindPresets");
        std::string readError;
        if (!engine::FromJsonValueOverwrite(constants, candidate, &readError)) {
            add(readError);
        }
        if (const auto presets = document.find("_colorBlindPresets"); presets != document.end()) {
            if (!presets->is_object()) {
                add("_colorBlindPresets must be an object of presets by name");
            } else {
                for (const auto& [name, fields] : presets->items()) {
                    const std::optional<ColorPreset> preset = PresetFromName(name);
                    if (!preset) {
                        add("_colorBlindPresets has an unknown preset '" + name + "'");
                        continue;
                    }
                    ColorPresetData data = candidate._colorBlindPresets[*preset];
                    std::string presetError;
                    if (!engine::FromJsonValueOverwrite(fields, data, &presetError)) {
                        add("preset " + name + ": " + presetError);
                    }
                    candidate._colorBlindPresets[*preset] = std::move(data);
                }
            }
        }
        if (!std::isfinite(candidate.extraQuipTextSpeed) || candidate.extraQuipTextSpeed < 0.0f) {
            add("extraQuipTextSpeed has a value the game cannot use");
            candidate.extraQuipTextSpeed = extraQuipTextSpeed;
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
