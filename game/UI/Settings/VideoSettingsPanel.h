#pragma once
// Resolution, window mode, vertical sync and anti-aliasing, applied only on
// request: the controls change the desired settings, the apply button (enabled
// while they differ from those in force) applies them. Every showing starts
// again from the settings in force, so values left unapplied are dropped.
//
// Designer fields: those of SettingsPanel, "_resolutionOptions", "_windowedToggle",
// "_vSyncToggle", "_antiAliasingOptions", "_applyButton" (paths), "_antiAliasingLabels"
// (four localised strings).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class SettingsUIButton;
class SettingsUIOptions;
class SettingsUIToggle;

class VideoSettingsPanel : public SettingsPanel {
public:
    struct Settings {
        int ResolutionIndex = 0;
        int AntiAliasingIndex = 0;
        bool Windowed = false;
        bool VSync = false;
        bool Equals(const Settings& other) const {
            return ResolutionIndex == other.ResolutionIndex && AntiAliasingIndex == other.AntiAliasingIndex &&
                   Windowed == other.Windowed && VSync == other.VSync;
        }
    };

    static int AntiAliasingIndexFromLevel(int samples);
    static int AntiAliasingLevelFromIndex(int index);

    void InitialiseOnce() override;
    void Show() override;
    void Hide() override;

    void OnResolutionChanged(int index);
    void OnWindowedChanged(bool windowed);
    void OnAntiAliasingChanged(int index);
    void OnVSyncChanged(bool on);
    void ApplyChanges();
    bool HasUnappliedChanges() const { return !_desired.Equals(_current); }
    void UpdateApplyButton();
    void OnApplicationFullScreenChanged(bool fullScreen);

    const Settings& Current() const { return _current; }
    const Settings& Desired() const { return _desired; }
    const std::vector<std::pair<int, int>>& SupportedResolutions() const { return _supportedResolutions; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<SettingsUIOptions> _resolutionOptions;
    engine::Ref<SettingsUIToggle> _windowedToggle;
    engine::Ref<SettingsUIToggle> _vSyncToggle;
    engine::Ref<SettingsUIOptions> _antiAliasingOptions;
    std::vector<engine::LocalizedString> _antiAliasingLabels;
    engine::Ref<SettingsUIButton> _applyButton;
    Settings _current;
    Settings _desired;
    std::vector<std::pair<int, int>> _supportedResolutions;
    std::string _paths[5];
    engine::SubscriptionList _listeners;
    engine::Subscription _fullScreen;
};

} // namespace virel
