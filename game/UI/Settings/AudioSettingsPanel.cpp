#include "game/UI/Settings/AudioSettingsPanel.h"

#include "engine/audio/AudioParameter.h"
#include "engine/audio/Audio.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Audio/AudioManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Settings/SettingsUISlider.h"
#include "game/UI/Settings/SettingsUIToggle.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AudioSettingsPanel);

namespace {

constexpr const char* kFields[5] = {"_mainVolumeSlider", "_muteToggle", "_musicSlider", "_dialogueSlider",
                                    "_sfxSlider"};

AudioManager* Audio() {
    return kestrel::Service<AudioManager>::IsValid() ? kestrel::Service<AudioManager>::Instance() : nullptr;
}

// The match's audio manager carries the parameter names; outside a match the shipped ones are used.
void SetBusVolume(void (AudioManager::*setter)(float), const char* parameter, float value) {
    if (AudioManager* audio = Audio()) {
        (audio->*setter)(value);
    } else {
        engine::AudioParameter(parameter).SetGlobalValue(value * 100.0f);
    }
}

void SetMuted(bool mute) {
    if (AudioManager* audio = Audio()) {
        audio->MuteAll(mute);
    } else {
        engine::Audio::SetState("Mute", mute ? "True" : "False");
    }
}

} // namespace

void AudioSettingsPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    for (int i = 0; i < 5; ++i) {
        archive.Field(kFields[i], _paths[i]);
    }
}

void AudioSettingsPanel::Awake() {
    SettingsPanel::Awake();
    _mainVolumeSlider = ResolveDesignerRef<SettingsUISlider>(*this, _paths[0], kFields[0]);
    _muteToggle = ResolveDesignerRef<SettingsUIToggle>(*this, _paths[1], kFields[1]);
    _musicSlider = ResolveDesignerRef<SettingsUISlider>(*this, _paths[2], kFields[2]);
    _dialogueSlider = ResolveDesignerRef<SettingsUISlider>(*this, _paths[3], kFields[3]);
    _sfxSlider = ResolveDesignerRef<SettingsUISlider>(*this, _paths[4], kFields[4]);
}

void AudioSettingsPanel::InitialiseOnce() {
    SettingsPanel::InitialiseOnce();
    if (_mainVolumeSlider) {
        _listeners += _mainVolumeSlider->onValueChanged().Subscribe([this](float v) { OnMainVolumeChanged(v); });
    }
    if (_musicSlider) {
        _listeners += _musicSlider->onValueChanged().Subscribe([this](float v) { OnMusicVolumeChanged(v); });
    }
    if (_dialogueSlider) {
        _listeners += _dialogueSlider->onValueChanged().Subscribe([this](float v) { OnDialogueVolumeChanged(v); });
    }
    if (_sfxSlider) {
        _listeners += _sfxSlider->onValueChanged().Subscribe([this](float v) { OnSfxVolumeChanged(v); });
    }
    if (_muteToggle) {
        _listeners += _muteToggle->onValueChanged().Subscribe([this](bool on) { OnToggleChanged(on); });
    }
}

void AudioSettingsPanel::OnDestroy() {
    _listeners.Clear();
    SettingsPanel::OnDestroy();
}

void AudioSettingsPanel::Show() {
    SettingsPanel::Show();
    const std::pair<SettingsUISlider*, float> sliders[] = {{_mainVolumeSlider.get(), SettingsPref::MainVolume()},
                                                           {_musicSlider.get(), SettingsPref::MusicVolume()},
                                                           {_dialogueSlider.get(), SettingsPref::DialogueVolume()},
                                                           {_sfxSlider.get(), SettingsPref::SfxVolume()}};
    for (const auto& [slider, value] : sliders) {
        if (slider != nullptr) {
            slider->SetValueWithoutNotify(value);
        }
    }
    if (_muteToggle) {
        _muteToggle->SetIsOnWithoutNotify(SettingsPref::Mute());
    }
}

void AudioSettingsPanel::OnMainVolumeChanged(float value) {
    SettingsPref::SetMainVolume(value);
    SetBusVolume(&AudioManager::SetMasterVolume, "MainVolume", value);
}

void AudioSettingsPanel::OnMusicVolumeChanged(float value) {
    SettingsPref::SetMusicVolume(value);
    SetBusVolume(&AudioManager::SetMusicVolume, "MusicVolume", value);
}

void AudioSettingsPanel::OnSfxVolumeChanged(float value) {
    SettingsPref::SetSfxVolume(value);
    SetBusVolume(&AudioManager::SetSfxVolume, "SFXVolume", value);
}

void AudioSettingsPanel::OnDialogueVolumeChanged(float value) {
    SettingsPref::SetDialogueVolume(value);
    SetBusVolume(&AudioManager::SetDialogueVolume, "DialogueVolume", value);
}

void AudioSettingsPanel::OnToggleChanged(bool mute) {
    SettingsPref::SetMute(mute);
    SetMuted(mute);
}

void AudioSettingsPanel::ApplyStoredSettings() {
    SetBusVolume(&AudioManager::SetMasterVolume, "MainVolume", SettingsPref::MainVolume());
    SetBusVolume(&AudioManager::SetMusicVolume, "MusicVolume", SettingsPref::MusicVolume());
    SetBusVolume(&AudioManager::SetSfxVolume, "SFXVolume", SettingsPref::SfxVolume());
    SetBusVolume(&AudioManager::SetDialogueVolume, "DialogueVolume", SettingsPref::DialogueVolume());
    SetMuted(SettingsPref::Mute());
}

} // namespace virel
