#pragma once
// The accessibility asset: the colour-blind palettes that colour the two teams in
// the HUDs and swap the AP and HP icon tags in texts, and the constants of the
// button control schemes and the quip bubbles. Designer data
// (settings/AccessibilitySettings); an absent key keeps the default below. The
// palette in force is SettingsPref::ColorBlindPreset.
//
// JSON: {"_colorBlindPresets": {"Default": preset, "Preset1": preset, "Preset2": preset},
//        "cameraRotateSpeed", "criticalThrowSpeed", "extraQuipTextSpeed"}, a preset being
// {"title": localised string, "team1HPBarColor", "team1APBgColor", "team2HPBarColor",
//  "team2APBgColor": [r, g, b, a], "aPIconReference", "hPIconReference": sprite tags}.
#include <map>
#include <string>
#include <string_view>

#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"
#include "engine/render/Color.h"
#include "game/MetaGame/SettingsTypes.h"

namespace virel {

struct AccessibilitySettings {
    static constexpr const char* kDefaultAsset = "settings/AccessibilitySettings";
    static constexpr const char* replaceAPTarget = "<sprite name=\"AP\">";
    static constexpr const char* replaceHPTarget = "<sprite name=\"HP\">";

    struct ColorPresetData {
        engine::LocalizedString title;
        engine::Color team1HPBarColor{0.864f, 0.971f, 0.572f, 1.0f};
        engine::Color team1APBgColor{0.89f, 0.929f, 0.761f, 1.0f};
        engine::Color team2HPBarColor{0.858f, 0.036f, 0.479f, 1.0f};
        engine::Color team2APBgColor{0.929f, 0.761f, 0.882f, 1.0f};
        std::string aPIconReference = replaceAPTarget;
        std::string hPIconReference = replaceHPTarget;
    };

    std::map<ColorPreset, ColorPresetData> _colorBlindPresets;
    // Angle step per frame while a camera button is held.
    float cameraRotateSpeed = 2.0f;
    // Pace of the critical timing, relative to game time, in the button throw scheme.
    float criticalThrowSpeed = 0.6f;
    // Seconds added to a quip bubble's display time at the reduced text speed.
    float extraQuipTextSpeed = 1.0f;

    const std::map<ColorPreset, ColorPresetData>& ColorBlindPresets() const { return _colorBlindPresets; }
    // The preset's record; a preset the asset lacks is logged and the Default one (or a
    // record of defaults) stands in.
    const ColorPresetData& GetColorBlindPreset(ColorPreset preset) const;
    // Every AP (HP) icon tag replaced by the current preset's reference.
    std::string FixAPIcon(std::string_view text) const;
    std::string FixHPIcon(std::string_view text) const;
    std::string FixHPAndAPIcons(std::string_view text) const;

    // Reads the keys present over these values; an unusable one is reported in *error and kept as it was.
    bool ReadFrom(const engine::Json& document, std::string* error);
    // Defaults, then the named document; errors are logged with the name.
    static AccessibilitySettings Load(std::string_view assetName);
    // A designer field naming the document or holding the values inline.
    static AccessibilitySettings FromField(const engine::Json& field, const std::string& context);
};

ENGINE_JSON_FIELDS(AccessibilitySettings::ColorPresetData, title, team1HPBarColor, team1APBgColor, team2HPBarColor,
                   team2APBgColor, aPIconReference, hPIconReference)
ENGINE_JSON_FIELDS(AccessibilitySettings, cameraRotateSpeed, criticalThrowSpeed, extraQuipTextSpeed)

} // namespace virel
