/*
 * Keeps two records: _current for the settings in force and _desired for what the controls show.
 * InitialiseOnce fills the selectors and subscribes to the controls, and Show loads the real state
 * into both records. The control handlers write to _desired and refresh the apply button, while
 * ApplyChanges sends _desired out and copies it into _current. A full-screen change made elsewhere
 * is followed only between Show and Hide.
 */
#include "game/UI/Settings/VideoSettingsPanel.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "game/Core/Input/VirelInput.h"
#include "game/MetaGame/FullScreenListener.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/MetaGame/VideoConfig.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "game/UI/Settings/SettingsUIOptions.h"
#include "game/UI/Settings/SettingsUIToggle.h"
#include "game/UI/Utils/DesignerRef.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(VideoSettingsPanel);

namespace {
// The order is shared with _paths: entry i names the field stored in _paths[i], and Awake uses the
// same positions. A new field means changing both array sizes, the loop in Serialize and Awake
// together.
constexpr const char* kFields[5] = {"_resolutionOptions", "_windowedToggle", "_vSyncToggle", "_antiAliasingOptions",
                                    "_applyButton"};
}

// Inverse of AntiAliasingLevelFromIndex for 0, 2, 4 and 8 samples: 4 gives index 2, and index 2
// gives 4 again. Any other count, such as 16, shows as index 0.
int VideoSettingsPanel::AntiAliasingIndexFromLevel(int samples) {
    switch (samples) {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return 0;
    }
}

int VideoSettingsPanel::AntiAliasingLevelFromIndex(int index) {
    switch (index) {
        case 1: return 2;
        case 2: return 4;
        case 3: return 8;
        default: return 0;
    }
}

void VideoSettingsPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    for (int i = 0; i < 5; ++i) {
        archive.Field(kFields[i], _paths[i]);
    }
    archive.Field("_antiAliasingLabels", _antiAliasingLabels);
}

void VideoSettingsPanel::Awake() {
    SettingsPanel::Awake();
    _resolutionOptions = ResolveDesignerRef<SettingsUIOptions>(*this, _paths[0], kFields[0]);
    _windowedToggle = ResolveDesignerRef<SettingsUIToggle>(*this, _paths[1], kFields[1]);
    _vSyncToggle = ResolveDesignerRef<SettingsUIToggle>(*this, _paths[2], kFields[2]);
    _antiAliasingOptions = ResolveDesignerRef<SettingsUIOptions>(*this, _paths[3], kFields[3]);
    _applyButton = ResolveDesignerRef<SettingsUIButton>(*this, _paths[4], kFields[4]);
}

void VideoSettingsPanel::InitialiseOnce() {
    SettingsPanel::InitialiseOnce();
    VideoConfig::GetSupportedResolutions(_supportedResolutions);
    if (_resolutionOptions) {
        std::vector<std::string> labels;
        // Labels are built in list order, so the index the selector reports is also the index into
        // _supportedResolutions.
        for (const auto& [width, height] : _supportedResolutions) {
            labels.push_back(std::to_string(width) + "x" + std::to_string(height));
        }
        // The 0 is only a starting value; Show sets the real index.
        _resolutionOptions->SetOptions(labels, 0);
        _listeners += _resolutionOptions->OnOptionChanged.Subscribe([this](int index) { OnResolutionChanged(index); });
    }
    if (_windowedToggle) {
        _listeners += _windowedToggle->onValueChanged().Subscribe([this](bool on) { OnWindowedChanged(on); });
    }
    if (_vSyncToggle) {
        _listeners += _vSyncToggle->onValueChanged().Subscribe([this](bool on) { OnVSyncChanged(on); });
    }
    if (_antiAliasingOptions) {
        _antiAliasingOptions->SetOptions(_antiAliasingLabels, 0);
        _listeners += _antiAliasingOptions->OnOptionChanged.Subscribe([this](int index) { OnAntiAliasingChanged(index); });
    }
    if (_applyButton) {
        _listeners += _applyButton->OnButtonPressed.Subscribe([this](SettingsUIButton*) { ApplyChanges(); });
    }
}

void VideoSettingsPanel::OnDestroy() {
    _listeners.Clear();
    _fullScreen.Reset();
    SettingsPanel::OnDestroy();
}

void VideoSettingsPanel::Show() {
    SettingsPanel::Show();
    VideoConfig::GetSupportedResolutions(_supportedResolutions);
    const std::pair<int, int> size = VideoConfig::GetCurrentResolution();
    auto found = std::find(_supportedResolutions.begin(), _supportedResolutions.end(), size);
    // A current size that is not in the list is shown as the first entry. Both records get the
    // same index, so this alone does not count as a change.
    _current.ResolutionIndex = found != _supportedResolutions.end() ? static_cast<int>(found - _supportedResolutions.begin()) : 0;
    _current.Windowed = SettingsPref::Windowed();
    _current.AntiAliasingIndex = AntiAliasingIndexFromLevel(engine::QualitySettings::antiAliasing());
    // Any count other than 0 reads as on, so 1 and 2 look the same here.
    _current.VSync = engine::QualitySettings::vSyncCount() != 0;
    // Equal records mean nothing is unapplied, so UpdateApplyButton below disables the button.
    _desired = _current;
    if (_resolutionOptions) {
        // SetIndex and SetIsOnWithoutNotify load the controls without raising their change events,
        // so the handlers do not run and the toggles do not sound.
        _resolutionOptions->SetIndex(_current.ResolutionIndex);
    }
    if (_antiAliasingOptions) {
        _antiAliasingOptions->SetIndex(_current.AntiAliasingIndex);
    }
    if (_windowedToggle) {
        _windowedToggle->SetIsOnWithoutNotify(_current.Windowed);
    }
    if (_vSyncToggle) {
        _vSyncToggle->SetIsOnWithoutNotify(_current.VSync);
    }
    UpdateApplyButton();
    _fullScreen = FullScreenListener::OnFullScreenChanged.Subscribe([this](bool on) { OnApplicationFullScreenChanged(on); });
}

void VideoSettingsPanel::Hide() {
    // A hidden panel need not follow the window mode, because Show reads it afresh.
    _fullScreen.Reset();
    SettingsPanel::Hide();
}

void VideoSettingsPanel::OnResolutionChanged(int index) {
    _desired.ResolutionIndex = index;
    // The comparison is with the settings in force, not with the last edit: going from option 2 to
    // 3 and back to 2 disables the button again.
    UpdateApplyButton();
}

void VideoSettingsPanel::OnWindowedChanged(bool windowed) {
    _desired.Windowed = windowed;
    UpdateApplyButton();
}

void VideoSettingsPanel::OnAntiAliasingChanged(int index) {
    _desired.AntiAliasingIndex = index;
    UpdateApplyButton();
}

void VideoSettingsPanel::OnVSyncChanged(bool on) {
    _desired.VSync = on;
    UpdateApplyButton();
}

void VideoSettingsPanel::UpdateApplyButton() {
    if (_applyButton) {
        _applyButton->SetInteractable(HasUnappliedChanges());
    }
}

void VideoSettingsPanel::ApplyChanges() {
    // Covers direct calls as well; with nothing changed, no video setting is touched.
    if (_desired.Equals(_current)) {
        return;
    }
    // Guards the lookup: with an empty list, index 0 fails the test 0 < 0.
    if (_desired.ResolutionIndex >= 0 && _desired.ResolutionIndex < static_cast<int>(_supportedResolutions.size())) {
        VideoConfig::SetResolution(_supportedResolutions[static_cast<size_t>(_desired.ResolutionIndex)], _desired.Windowed);
    }
    VideoConfig::SetAntiAliasing(AntiAliasingLevelFromIndex(_desired.AntiAliasingIndex));
    VideoConfig::SetVSync(_desired.VSync);
    // The copy must come before UpdateApplyButton, which would otherwise still see a difference
    // and leave the button enabled.
    _current = _desired;
    UpdateApplyButton();
    // The apply button has just been disabled, so in gamepad mode the selection moves to the
    // anti-aliasing selector.
    if (VirelInput::InGamepadMode() && _antiAliasingOptions) {
        VirelInput::SetSelection(_antiAliasingOptions->gameObject());
    }
}

void VideoSettingsPanel::OnApplicationFullScreenChanged(bool fullScreen) {
    // Both records take the new mode, since it is already in force and must not count as an edit.
    // A pending window-mode edit is overwritten, but a pending resolution stays and keeps the
    // apply button enabled.
    _current.Windowed = !fullScreen;
    _desired.Windowed = !fullScreen;
    if (_windowedToggle) {
        _windowedToggle->SetIsOnWithoutNotify(_desired.Windowed);
    }
    UpdateApplyButton();
}

} // namespace virel
