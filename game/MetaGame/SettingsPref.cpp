/*
 * Reads and writes the player's options through two routes that share one class. Gameplay getters
 * go through CurrentSettings and gameplay setters through Store or StoreQuietly, all ending in
 * ReadySettings, which looks the record up anew on each call. Device options go through the typed
 * Get and Set helpers, which build their key from _cachedProfileId, so Load has to run before they
 * reach a profile's own values. Language handling uses the same helpers, then picks a locale and
 * applies it unless an account switch is in progress. Save flushes the device store and, on
 * request, a changed record.
 */
#include "game/MetaGame/SettingsPref.h"

#include "engine/io/PlayerPrefs.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Screen.h"
#include "game/MetaGame/SaveGameManager.h"
#include "kestrel/cloud/CloudConstant.h"

namespace virel {

namespace {

// Validity is tested before Instance is asked for, and readiness before the manager is handed out,
// so callers have a single null check to make for both cases.
SaveGameManager* ReadySaves() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return nullptr;
    }
    SaveGameManager* saves = kestrel::Service<SaveGameManager>::Instance();
    return saves->IsReady() ? saves : nullptr;
}

// The loaded record's settings, or null while none is ready.
SaveData::SettingsData* ReadySettings() {
    SaveGameManager* saves = ReadySaves();
    return saves != nullptr ? &saves->saveData()->Settings : nullptr;
}

// Built once on first use and alive until the program ends, so CurrentSettings can return a
// reference to it. The values are the defaults that SettingsData gives itself.
const SaveData::SettingsData& FallbackSettings() {
    static const SaveData::SettingsData fallback;
    return fallback;
}

// The reference may point into the live record, so getters copy one field out of it at once
// instead of keeping it.
const SaveData::SettingsData& CurrentSettings() {
    const SaveData::SettingsData* settings = ReadySettings();
    return settings != nullptr ? *settings : FallbackSettings();
}

// The field is a pointer to member, so one template serves settings of different types; T is
// deduced from both the field and the value, which must therefore agree exactly. The old value is
// not compared: setting Buttons twice raises the event twice and counts two changes.
template <typename T, typename Event>
void Store(T SaveData::SettingsData::*field, T value, Event& changed) {
    SaveData::SettingsData* settings = ReadySettings();
    if (settings == nullptr) {
        return;
    }
    settings->*field = value;
    // Listeners run after the field is written, so a getter called from inside the event already
    // returns the new value.
    changed.Invoke(settings->*field);
    settings->IncreaseModifiedCount();
}

// Same as Store for settings without an event. The count still has to rise, because Save(true)
// skips the record while ModifiedCount is 0.
template <typename T>
void StoreQuietly(T SaveData::SettingsData::*field, T value) {
    SaveData::SettingsData* settings = ReadySettings();
    if (settings == nullptr) {
        return;
    }
    settings->*field = value;
    settings->IncreaseModifiedCount();
}

// Codes are compared whole, so "en-GB" does not find a locale coded "en". An empty result tells
// the callers that the language can't be selected.
std::optional<engine::Locale> FirstLocaleWithCode(const std::string& code) {
    for (const engine::Locale& locale : engine::LocalizationSettings::AvailableLocales()) {
        if (locale.code == code) {
            return locale;
        }
    }
    return std::nullopt;
}

} // namespace

// ---- Loading, saving, the profile and its language ---------------------------------------------------

void SettingsPref::ResetForTests() {
    // Only the two static values are cleared; listeners added to the events stay subscribed.
    _cachedProfileId.reset();
    _quorviaAccountChanged = false;
}

// Reading and writing both build their keys here, so the format must stay as it is for stored
// values to be found again: "Default" and "MuteKey" give "Default_MuteKey".
std::string SettingsPref::ConcatProfileWithKey(std::string_view profileId, std::string_view key) {
    std::string prefixed(profileId);
    prefixed += '_';
    prefixed += key;
    return prefixed;
}

// A missing id and an empty one end up the same, as "Default", so after this call the prefix is
// not empty.
void SettingsPref::CacheCurrentUserProfileId() {
    std::string id = engine::PlayerPrefs::GetString(kestrel::CloudConstant::CURRENT_ACCOUNT_KEY, "");
    _cachedProfileId = id.empty() ? std::string(kDefaultProfileId) : std::move(id);
}

// The id comes first because the language keys are prefixed with it. OnLoaded comes last, so its
// listeners read the right profile's values with the language already handled. During an account
// switch the language step returns early, but the event is still raised.
void SettingsPref::Load() {
    CacheCurrentUserProfileId();
    LoadLanguagePref();
    OnLoaded.Invoke();
}

void SettingsPref::Save(bool savePlayerSettings) {
    // The device store is flushed whatever the argument says and even when no record is ready;
    // only the record write below depends on both.
    engine::PlayerPrefs::Save();
    if (savePlayerSettings) {
        SaveGameManager* saves = ReadySaves();
        if (saves != nullptr && saves->saveData()->Settings.ModifiedCount > 0) {
            saves->ForceSave();
        }
    }
    OnSaved.Invoke();
}

void SettingsPref::LoadLanguagePref() {
    if (_quorviaAccountChanged) {
        return;
    }
    // Each later source overwrites the earlier one: with "fr" stored for the profile and "pt"
    // chosen in the game, wanted goes from "en" to "fr" to "pt".
    std::string wanted = kFallbackLanguage;
    if (HasKey(kProfileLanguageKey)) {
        wanted = GetString(kProfileLanguageKey, wanted);
    }
    // A language chosen in the game wins over the profile's.
    if (HasKey(kLanguageKey)) {
        wanted = GetString(kLanguageKey, wanted);
    }
    // Nothing is set again when the wanted language is already selected.
    if (engine::LocalizationSettings::SelectedLocale().code == wanted) {
        return;
    }
    // A stored code without an available locale leaves the current selection untouched; there is
    // no second try with "en" here, unlike in SetLanguage.
    if (FirstLocaleWithCode(wanted)) {
        engine::LocalizationSettings::SetSelectedLocale(wanted);
    }
}

void SettingsPref::SetLanguage(const std::string& languageCode, const std::string& profileIdOverride) {
    if (languageCode.empty()) {
        return;
    }
    std::optional<engine::Locale> locale = FirstLocaleWithCode(languageCode);
    // An unknown code is replaced before storing, so the store receives "en" and not the unknown
    // code. If "en" is not available either, the method leaves without touching the store or the
    // cached id.
    if (!locale) {
        locale = FirstLocaleWithCode(kFallbackLanguage);
    }
    if (!locale) {
        return;
    }
    if (profileIdOverride.empty()) {
        SetString(kLanguageKey, locale->code);
    } else {
        // Has to precede SetString, which takes its prefix from the cached id: an override of "42"
        // writes "42_QuorviaProfileLanguageKey". The id stays cached, so later device settings are
        // read and written under "42" as well.
        _cachedProfileId = profileIdOverride;
        SetString(kProfileLanguageKey, locale->code);
    }
    // The choice is applied by reading it back through LoadLanguagePref, so a language stored
    // under the language key still beats a profile language written just now. During an account
    // switch it is stored but not applied.
    if (!_quorviaAccountChanged) {
        LoadLanguagePref();
    }
    Save(true);
}

// ---- The store under the cached profile id ---------------------------------------------------------

float SettingsPref::GetFloat(std::string_view key, float defaultValue) {
    // Without a cached id value_or supplies an empty prefix, so the helpers work before Load too,
    // but on keys such as "_MainVolumeKey" that belong to no profile.
    return engine::PlayerPrefs::GetFloat(ConcatProfileWithKey(_cachedProfileId.value_or(""), key), defaultValue);
}
void SettingsPref::SetFloat(std::string_view key, float newValue) {
    engine::PlayerPrefs::SetFloat(ConcatProfileWithKey(_cachedProfileId.value_or(""), key), newValue);
}
int SettingsPref::GetInt(std::string_view key, int defaultValue) {
    return engine::PlayerPrefs::GetInt(ConcatProfileWithKey(_cachedProfileId.value_or(""), key), defaultValue);
}
void SettingsPref::SetInt(std::string_view key, int newValue) {
    engine::PlayerPrefs::SetInt(ConcatProfileWithKey(_cachedProfileId.value_or(""), key), newValue);
}
std::string SettingsPref::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::PlayerPrefs::GetString(ConcatProfileWithKey(_cachedProfileId.value_or(""), key), defaultValue);
}
void SettingsPref::SetString(std::string_view key, std::string_view newValue) {
    engine::PlayerPrefs::SetString(ConcatProfileWithKey(_cachedProfileId.value_or(""), key), newValue);
}
bool SettingsPref::HasKey(std::string_view key) { return HasKey(_cachedProfileId.value_or(""), key); }
// Takes the profile id from the caller, so another profile's keys can be looked up without
// changing the cached one.
bool SettingsPref::HasKey(std::string_view profileId, std::string_view key) {
    return engine::PlayerPrefs::HasKey(ConcatProfileWithKey(profileId, key));
}

// ---- Device settings --------------------------------------------------------------------------------

float SettingsPref::MainVolume() { return GetFloat("MainVolumeKey", 1.0f); }
void SettingsPref::SetMainVolume(float value) { SetFloat("MainVolumeKey", value); }
float SettingsPref::MusicVolume() { return GetFloat("MusicVolumeKey", 1.0f); }
void SettingsPref::SetMusicVolume(float value) { SetFloat("MusicVolumeKey", value); }
float SettingsPref::SfxVolume() { return GetFloat("SfxVolumeKey", 1.0f); }
void SettingsPref::SetSfxVolume(float value) { SetFloat("SfxVolumeKey", value); }
float SettingsPref::DialogueVolume() { return GetFloat("DialogueVolumeKey", 1.0f); }
void SettingsPref::SetDialogueVolume(float value) { SetFloat("DialogueVolumeKey", value); }
// Booleans are kept as integers: the setter writes 1 or 0, and a read takes any number other than
// 0 as true.
bool SettingsPref::Mute() { return GetInt("MuteKey", 0) != 0; }
void SettingsPref::SetMute(bool value) { SetInt("MuteKey", value ? 1 : 0); }

// The side is stored as its enum number, so renumbering ThrowButtonLocation would change the
// meaning of values already on devices.
ThrowButtonLocation SettingsPref::CancelThrowButtonLocation() {
    return static_cast<ThrowButtonLocation>(GetInt("CancelThrowLocationKey", static_cast<int>(ThrowButtonLocation::Left)));
}
void SettingsPref::SetCancelThrowButtonLocation(ThrowButtonLocation value) {
    SetInt("CancelThrowLocationKey", static_cast<int>(value));
}
// The fallback is read from the engine at the time of the call, so with nothing stored the answer
// follows the engine: after VideoConfig::LoadVideoConfig it is 0.
int SettingsPref::VSyncCount() { return GetInt("VSyncKey", engine::QualitySettings::vSyncCount()); }
void SettingsPref::SetVSyncCount(int value) { SetInt("VSyncKey", value); }
bool SettingsPref::Windowed() { return GetInt("FullscreenKey", 0) != 0; }
void SettingsPref::SetWindowed(bool value) { SetInt("FullscreenKey", value ? 1 : 0); }
int SettingsPref::AntiAliasing() { return GetInt("AntiAliasingKey", engine::QualitySettings::antiAliasing()); }
void SettingsPref::SetAntiAliasing(int value) { SetInt("AntiAliasingKey", value); }
// Width and height fall back separately, each to the screen's own value when its key is missing.
std::pair<int, int> SettingsPref::Resolution() {
    return {GetInt("ResolutionXKey", engine::Screen::width()), GetInt("ResolutionYKey", engine::Screen::height())};
}
void SettingsPref::SetResolution(std::pair<int, int> value) {
    SetInt("ResolutionXKey", value.first);
    SetInt("ResolutionYKey", value.second);
}

// ---- Gameplay settings ------------------------------------------------------------------------------

CameraControlType SettingsPref::CameraControlType() { return CurrentSettings().CameraControlType; }
// The type is written with virel:: because inside the class the plain name finds the getter of the
// same name.
void SettingsPref::SetCameraControlType(virel::CameraControlType value) {
    Store(&SaveData::SettingsData::CameraControlType, value, OnCameraControlsChanged);
}

ThrowControlType SettingsPref::ThrowControlType() { return CurrentSettings().ThrowControlType; }
void SettingsPref::SetThrowControlType(virel::ThrowControlType value) {
    Store(&SaveData::SettingsData::ThrowControlType, value, OnThrowControlsChanged);
}

bool SettingsPref::InvertCamera() { return CurrentSettings().InvertCamera; }
void SettingsPref::SetInvertCamera(bool value) { StoreQuietly(&SaveData::SettingsData::InvertCamera, value); }

QuipTextSpeedType SettingsPref::QuipTextSpeedType() { return CurrentSettings().QuipTextSpeedType; }
void SettingsPref::SetQuipTextSpeedType(virel::QuipTextSpeedType value) {
    StoreQuietly(&SaveData::SettingsData::QuipTextSpeedType, value);
}

ZorDialogueOptions SettingsPref::ZorDialogueOption() { return CurrentSettings().ZorDialogueOption; }
void SettingsPref::SetZorDialogueOption(ZorDialogueOptions value) {
    StoreQuietly(&SaveData::SettingsData::ZorDialogueOption, value);
}

ColorPreset SettingsPref::ColorBlindPreset() { return CurrentSettings().ColorBlindPreset; }
void SettingsPref::SetColorBlindPreset(ColorPreset value) {
    Store(&SaveData::SettingsData::ColorBlindPreset, value, OnColorBlindPresetChanged);
}

UIScale SettingsPref::UIScale() { return virel::UIScale::Large; }
// Does not go through Store, because the event carries no value and has to be raised even when no
// record is ready.
void SettingsPref::SetUIScale(virel::UIScale value) {
    if (SaveData::SettingsData* settings = ReadySettings()) {
        settings->UIScale = value;
        settings->IncreaseModifiedCount();
    }
    UIScaleChanged.Invoke();
}

LastStandType SettingsPref::LastStand() { return CurrentSettings().LastStand; }
void SettingsPref::SetLastStand(LastStandType value) {
    Store(&SaveData::SettingsData::LastStand, value, OnLastStandChanged);
}

AccuracyType SettingsPref::Accuracy() { return CurrentSettings().Accuracy; }
void SettingsPref::SetAccuracy(AccuracyType value) {
    Store(&SaveData::SettingsData::Accuracy, value, OnAccuracyChanged);
}

StartWithBall SettingsPref::StartWithBall() { return CurrentSettings().StartWithBall; }
void SettingsPref::SetStartWithBall(virel::StartWithBall value) {
    Store(&SaveData::SettingsData::StartWithBall, value, OnStartWithBallChanged);
}

StartMatchWithHPTile SettingsPref::StartWithHPTile() { return CurrentSettings().StartMatchWithHpTile; }
void SettingsPref::SetStartWithHPTile(StartMatchWithHPTile value) {
    Store(&SaveData::SettingsData::StartMatchWithHpTile, value, OnStartWithHPTileChanged);
}

} // namespace virel
