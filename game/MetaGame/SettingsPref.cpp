#include "game/MetaGame/SettingsPref.h"

#include "engine/io/PlayerPrefs.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/render/Window.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

namespace {

// The loaded record's settings, or null while none is ready.
SaveData::SettingsData* ReadySettings() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        return nullptr;
    }
    SaveData* record = kestrel::Service<SaveGameManager>::Instance()->saveData();
    return record != nullptr ? &record->Settings : nullptr;
}

const SaveData::SettingsData& FallbackSettings() {
    static const SaveData::SettingsData fallback;
    return fallback;
}

const SaveData::SettingsData& CurrentSettings() {
    const SaveData::SettingsData* settings = ReadySettings();
    return settings != nullptr ? *settings : FallbackSettings();
}

template <typename T, typename Event>
void Store(T SaveData::SettingsData::*field, T value, Event& changed) {
    SaveData::SettingsData* settings = ReadySettings();
    if (settings == nullptr) {
        return;
    }
    settings->*field = value;
    changed.Invoke(settings->*field);
    settings->IncreaseModifiedCount();
}

// Unset until the settings are loaded for a profile: keys then carry "_" alone.
std::string g_cachedProfileId;

std::string ConcatProfileWithKey(std::string_view profileId, std::string_view key) {
    std::string prefixed(profileId);
    prefixed += '_';
    prefixed += key;
    return prefixed;
}

} // namespace

float SettingsPref::GetFloat(std::string_view key, float defaultValue) {
    return engine::PlayerPrefs::GetFloat(ConcatProfileWithKey(g_cachedProfileId, key), defaultValue);
}
void SettingsPref::SetFloat(std::string_view key, float newValue) {
    engine::PlayerPrefs::SetFloat(ConcatProfileWithKey(g_cachedProfileId, key), newValue);
}
int SettingsPref::GetInt(std::string_view key, int defaultValue) {
    return engine::PlayerPrefs::GetInt(ConcatProfileWithKey(g_cachedProfileId, key), defaultValue);
}
void SettingsPref::SetInt(std::string_view key, int newValue) {
    engine::PlayerPrefs::SetInt(ConcatProfileWithKey(g_cachedProfileId, key), newValue);
}
bool SettingsPref::HasKey(std::string_view key) {
    return engine::PlayerPrefs::HasKey(ConcatProfileWithKey(g_cachedProfileId, key));
}

float SettingsPref::MainVolume() { return GetFloat("MainVolumeKey", 1.0f); }
void SettingsPref::SetMainVolume(float value) { SetFloat("MainVolumeKey", value); }
float SettingsPref::MusicVolume() { return GetFloat("MusicVolumeKey", 1.0f); }
void SettingsPref::SetMusicVolume(float value) { SetFloat("MusicVolumeKey", value); }
float SettingsPref::SfxVolume() { return GetFloat("SfxVolumeKey", 1.0f); }
void SettingsPref::SetSfxVolume(float value) { SetFloat("SfxVolumeKey", value); }
float SettingsPref::DialogueVolume() { return GetFloat("DialogueVolumeKey", 1.0f); }
void SettingsPref::SetDialogueVolume(float value) { SetFloat("DialogueVolumeKey", value); }
bool SettingsPref::Mute() { return GetInt("MuteKey", 0) != 0; }
void SettingsPref::SetMute(bool value) { SetInt("MuteKey", value ? 1 : 0); }

ThrowControlType SettingsPref::ThrowControlType() { return CurrentSettings().ThrowControlType; }
void SettingsPref::SetThrowControlType(virel::ThrowControlType value) {
    Store(&SaveData::SettingsData::ThrowControlType, value, OnThrowControlsChanged);
}

bool SettingsPref::InvertCamera() { return CurrentSettings().InvertCamera; }
void SettingsPref::SetInvertCamera(bool value) {
    SaveData::SettingsData* settings = ReadySettings();
    if (settings == nullptr) {
        return;
    }
    settings->InvertCamera = value;
    settings->IncreaseModifiedCount();
}

ColorPreset SettingsPref::ColorBlindPreset() { return CurrentSettings().ColorBlindPreset; }
void SettingsPref::SetColorBlindPreset(ColorPreset value) {
    Store(&SaveData::SettingsData::ColorBlindPreset, value, OnColorBlindPresetChanged);
}

UIScale SettingsPref::UIScale() { return virel::UIScale::Large; }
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

// ---- What the settings screens need besides the above -----------------------------------------

CameraControlType SettingsPref::CameraControlType() { return CurrentSettings().CameraControlType; }
void SettingsPref::SetCameraControlType(virel::CameraControlType value) {
    Store(&SaveData::SettingsData::CameraControlType, value, OnCameraControlsChanged);
}

QuipTextSpeedType SettingsPref::QuipTextSpeedType() { return CurrentSettings().QuipTextSpeedType; }
void SettingsPref::SetQuipTextSpeedType(virel::QuipTextSpeedType value) {
    if (SaveData::SettingsData* settings = ReadySettings()) {
        settings->QuipTextSpeedType = value;
        settings->IncreaseModifiedCount();
    }
}

ZorDialogueOptions SettingsPref::ZorDialogueOption() { return CurrentSettings().ZorDialogueOption; }
void SettingsPref::SetZorDialogueOption(ZorDialogueOptions value) {
    if (SaveData::SettingsData* settings = ReadySettings()) {
        settings->ZorDialogueOption = value;
        settings->IncreaseModifiedCount();
    }
}

ThrowButtonLocation SettingsPref::CancelThrowButtonLocation() {
    return static_cast<ThrowButtonLocation>(GetInt("CancelThrowLocationKey", 0));
}
void SettingsPref::SetCancelThrowButtonLocation(ThrowButtonLocation value) {
    SetInt("CancelThrowLocationKey", static_cast<int>(value));
}

int SettingsPref::VSyncCount() { return GetInt("VSyncKey", engine::Window::VSyncCount()); }
void SettingsPref::SetVSyncCount(int value) { SetInt("VSyncKey", value); }

bool SettingsPref::Windowed() { return GetInt("FullscreenKey", 0) != 0; }
void SettingsPref::SetWindowed(bool value) { SetInt("FullscreenKey", value ? 1 : 0); }

int SettingsPref::AntiAliasing() { return GetInt("AntiAliasingKey", engine::Window::AntiAliasing()); }
void SettingsPref::SetAntiAliasing(int value) { SetInt("AntiAliasingKey", value); }

std::pair<int, int> SettingsPref::Resolution() {
    return {GetInt("ResolutionXKey", engine::Window::width()), GetInt("ResolutionYKey", engine::Window::height())};
}
void SettingsPref::SetResolution(std::pair<int, int> value) {
    SetInt("ResolutionXKey", value.first);
    SetInt("ResolutionYKey", value.second);
}

void SettingsPref::SetLanguage(const std::string& languageCode, const std::string& profileIdOverride) {
    const std::string code = engine::LocalizationSettings::GetLocale(languageCode) ? languageCode : std::string("en");
    engine::LocalizationSettings::SetSelectedLocale(code);
    if (profileIdOverride.empty()) {
        engine::PlayerPrefs::SetString(ConcatProfileWithKey(g_cachedProfileId, "LanguageKey"), code);
    } else {
        g_cachedProfileId = profileIdOverride;
        engine::PlayerPrefs::SetString(ConcatProfileWithKey(profileIdOverride, "QuorviaProfileLanguageKey"), code);
    }
    engine::PlayerPrefs::Save();
}

} // namespace virel
