#pragma once
// The static settings facade. The gameplay settings live in the save record's
// settings and read their fallbacks (StartWithBall and StartWithHPTile Off,
// everything else its first value) while no record is ready. Setters do
// nothing without a ready record; otherwise they store, raise their event with
// the stored value and count the change. No setter writes the record itself.
//
// The device settings live in the per-device preference store under keys
// prefixed with the cached profile id and "_"; before a profile id is cached the
// prefix is "_" alone. So far only the audio ones are here; the profile id's
// caching, the other device settings, the language and saving come with the
// settings' own work.
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Event.h"
#include "game/MetaGame/SettingsTypes.h"

namespace virel {

class SettingsPref {
public:
    static virel::ThrowControlType ThrowControlType();
    static void SetThrowControlType(virel::ThrowControlType value);
    // No change event.
    static bool InvertCamera();
    static void SetInvertCamera(bool value);
    // Reads Large in this edition whatever the record holds; the setter still stores and always raises UIScaleChanged.
    static virel::UIScale UIScale();
    static void SetUIScale(virel::UIScale value);
    static LastStandType LastStand();
    static void SetLastStand(LastStandType value);
    static AccuracyType Accuracy();
    static void SetAccuracy(AccuracyType value);
    static virel::StartWithBall StartWithBall();
    static void SetStartWithBall(virel::StartWithBall value);
    static StartMatchWithHPTile StartWithHPTile();
    static void SetStartWithHPTile(StartMatchWithHPTile value);
    static virel::ColorPreset ColorBlindPreset();
    static void SetColorBlindPreset(virel::ColorPreset value);

    // Device settings: volumes 0 to 1 (default 1), mute (default false).
    static float MainVolume();
    static void SetMainVolume(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);
    static float SfxVolume();
    static void SetSfxVolume(float value);
    static float DialogueVolume();
    static void SetDialogueVolume(float value);
    static bool Mute();
    static void SetMute(bool value);

    // ---- What the settings screens need besides the above ---------------------------------------
    static virel::CameraControlType CameraControlType();
    static void SetCameraControlType(virel::CameraControlType value);
    // No change event.
    static virel::QuipTextSpeedType QuipTextSpeedType();
    static void SetQuipTextSpeedType(virel::QuipTextSpeedType value);
    // No change event.
    static ZorDialogueOptions ZorDialogueOption();
    static void SetZorDialogueOption(ZorDialogueOptions value);
    // Device settings. Without a stored value: Left; the engine's current count; windowed false
    // ("FullscreenKey" holds the windowed flag); the engine's current count; the screen's size.
    static virel::ThrowButtonLocation CancelThrowButtonLocation();
    static void SetCancelThrowButtonLocation(virel::ThrowButtonLocation value);
    static int VSyncCount();
    static void SetVSyncCount(int value);
    static bool Windowed();
    static void SetWindowed(bool value);
    static int AntiAliasing();
    static void SetAntiAliasing(int value);
    static std::pair<int, int> Resolution();
    static void SetResolution(std::pair<int, int> value);
    // The locale with that code (else "en") becomes the game's language, stored under "LanguageKey"
    // (or the profile's key with a profile id), and the device store is written.
    static void SetLanguage(const std::string& languageCode, const std::string& profileIdOverride = {});
    static inline engine::Event<virel::CameraControlType> OnCameraControlsChanged;

    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float newValue);
    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int newValue);
    static bool HasKey(std::string_view key);

    static inline engine::Event<virel::ThrowControlType> OnThrowControlsChanged;
    static inline engine::Event<LastStandType> OnLastStandChanged;
    static inline engine::Event<> UIScaleChanged;
    static inline engine::Event<AccuracyType> OnAccuracyChanged;
    static inline engine::Event<virel::StartWithBall> OnStartWithBallChanged;
    static inline engine::Event<StartMatchWithHPTile> OnStartWithHPTileChanged;
    static inline engine::Event<virel::ColorPreset> OnColorBlindPresetChanged;
};

} // namespace virel
