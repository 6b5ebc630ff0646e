#pragma once
// Volumes and mute, applied live: every change is stored in its device setting
// and reaches the audio engine at once; showing the panel puts the controls on
// the stored values without raising their events.
//
// Designer fields: those of SettingsPanel, "_mainVolumeSlider", "_muteToggle",
// "_musicSlider", "_dialogueSlider", "_sfxSlider" (paths).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class SettingsUISlider;
class SettingsUIToggle;

class AudioSettingsPanel : public SettingsPanel {
public:
    void InitialiseOnce() override;
    void Show() override;

    void OnMainVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);
    void OnSfxVolumeChanged(float value);
    void OnDialogueVolumeChanged(float value);
    void OnToggleChanged(bool mute);

    // The stored audio settings to the audio engine (also where no audio manager is loaded).
    static void ApplyStoredSettings();

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<SettingsUISlider> _mainVolumeSlider;
    engine::Ref<SettingsUIToggle> _muteToggle;
    engine::Ref<SettingsUISlider> _musicSlider;
    engine::Ref<SettingsUISlider> _dialogueSlider;
    engine::Ref<SettingsUISlider> _sfxSlider;
    std::string _paths[5];
    engine::SubscriptionList _listeners;
};

} // namespace virel
