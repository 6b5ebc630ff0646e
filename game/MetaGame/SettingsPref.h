#pragma once
// The static settings facade. The gameplay settings live in the save record's
// settings and read their fallbacks (StartWithBall and StartWithHPTile Off,
// everything else its first value) while no record is ready. Setters do
// nothing without a ready record; otherwise they store, raise their event with
// the stored value and count the change. No setter writes the record itself:
// Save(true) does, when something changed.
//
// The device settings live in the per-device preference store under keys
// prefixed with the cached profile id and "_", so that each profile signed in
// on a device keeps its own. Load caches the profile id (the account id the
// cloud's account system left in the store, "Default" without one); until then
// the prefix is "_" alone.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Event.h"
#include "game/MetaGame/SettingsTypes.h"

namespace virel {

class SettingsPref {
public:
    static constexpr const char* kDefaultProfileId = "Default";
    static constexpr const char* kLanguageKey = "LanguageKey";
    static constexpr const char* kProfileLanguageKey = "QuorviaProfileLanguageKey";
    static constexpr const char* kFallbackLanguage = "en";

    // Caches the profile id, applies the language preference, then raises OnLoaded.
    static void Load();
    // Flushes the device store; with savePlayerSettings, writes the save record when its settings changed.
    // Raises OnSaved last.
    static void Save(bool savePlayerSettings);
    // The locale with that code (else "en") becomes the game's language and is stored under the
    // language key, or, with a profile id override (which becomes the cached id), under the profile's one.
    static void SetLanguage(const std::string& languageCode, const std::string& profileIdOverride = {});
    // The wanted language: "en", then the profile's stored one, then the one chosen in the game.
    static void LoadLanguagePref();

    // True while the cloud account is being switched; no language is applied meanwhile.
    static bool QuorviaAccountChanged() { return _quorviaAccountChanged; }
    static void SetQuorviaAccountChanged(bool value) { _quorviaAccountChanged = value; }
    // None until Load.
    static const std::optional<std::string>& CachedProfileId() { return _cachedProfileId; }
    // Back to a fresh process: no cached profile id, no account switch in progress.
    static void ResetForTests();

    // ---- Gameplay settings (the save record) ---------------------------------------------------
    static virel::CameraControlType CameraControlType();
    static void SetCameraControlType(virel::CameraControlType value);
    static virel::ThrowControlType ThrowControlType();
    static void SetThrowControlType(virel::ThrowControlType value);
    // No change event.
    static bool InvertCamera();
    static void SetInvertCamera(bool value);
    // No change event.
    static virel::QuipTextSpeedType QuipTextSpeedType();
    static void SetQuipTextSpeedType(virel::QuipTextSpeedType value);
    // Reads Large in this edition whatever the record holds; the setter still stores and always raises UIScaleChanged.
    static virel::UIScale UIScale();
    static void SetUIScale(virel::UIScale value);
    // Which version of the sensitive boss line the player chose; no change event.
    static ZorDialogueOptions ZorDialogueOption();
    static void SetZorDialogueOption(ZorDialogueOptions value);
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

    // ---- Device settings (the preference store, per profile) -----------------------------------
    // Volumes 0 to 1 (default 1), mute (default false).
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
    static virel::ThrowButtonLocation CancelThrowButtonLocation();
    static void SetCancelThrowButtonLocation(virel::ThrowButtonLocation value);
    // Without a stored value: the engine's current vertical-sync count.
    static int VSyncCount();
    static void SetVSyncCount(int value);
    // Stored under "FullscreenKey", 1 meaning windowed; false without a value.
    static bool Windowed();
    static void SetWindowed(bool value);
    // Samples; without a stored value the engine's current count.
    static int AntiAliasing();
    static void SetAntiAliasing(int value);
    // Without stored values: the screen's current size.
    static std::pair<int, int> Resolution();
    static void SetResolution(std::pair<int, int> value);

    // ---- The store under the cached profile id ------------------------------------------------
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float newValue);
    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int newValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view newValue);
    static bool HasKey(std::string_view key);
    static bool HasKey(std::string_view profileId, std::string_view key);

    static inline engine::Event<> OnSaved;
    static inline engine::Event<> OnLoaded;
    static inline engine::Event<virel::CameraControlType> OnCameraControlsChanged;
    static inline engine::Event<virel::ThrowControlType> OnThrowControlsChanged;
    static inline engine::Event<LastStandType> OnLastStandChanged;
    static inline engine::Event<> UIScaleChanged;
    static inline engine::Event<AccuracyType> OnAccuracyChanged;
    static inline engine::Event<virel::StartWithBall> OnStartWithBallChanged;
    static inline engine::Event<StartMatchWithHPTile> OnStartWithHPTileChanged;
    static inline engine::Event<virel::ColorPreset> OnColorBlindPresetChanged;

private:
    static void CacheCurrentUserProfileId();
    static std::string ConcatProfileWithKey(std::string_view profileId, std::string_view key);

    static inline std::optional<std::string> _cachedProfileId;
    static inline bool _quorviaAccountChanged = false;
};

} // namespace virel
