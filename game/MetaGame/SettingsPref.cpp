#include "game/MetaGame/SettingsPref.h"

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

} // namespace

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

} // namespace virel
