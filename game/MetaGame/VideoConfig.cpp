/*
 * Connects the video options to the engine in both directions. InitVideoConfig subscribes to the
 * settings' load, which resets frame pacing, and to full-screen changes, which are written back to
 * the preferences. The setters change the engine first and then store the same value through
 * SettingsPref. They do not flush the device store; SettingsPref::Save does that.
 */
#include "game/MetaGame/VideoConfig.h"

#include <algorithm>

#include "engine/io/Application.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Resolutions.h"
#include "engine/ui/Screen.h"
#include "game/MetaGame/FullScreenListener.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

namespace {
// Only the address matters: it identifies this class's listeners when they are added and removed.
const int kListenerKey = 0;
}

void VideoConfig::InitVideoConfig() {
    // Removing before adding keeps a repeated call from leaving two listeners on each event.
    SettingsPref::OnLoaded.RemoveAll(&kListenerKey);
    FullScreenListener::OnFullScreenChanged.RemoveAll(&kListenerKey);
    SettingsPref::OnLoaded.Add(&kListenerKey, [] { LoadVideoConfig(); }, engine::ListenerLifetime::Persistent);
    FullScreenListener::OnFullScreenChanged.Add(
        &kListenerKey, [](bool fullScreen) { OnFullScreenChanged(fullScreen); }, engine::ListenerLifetime::Persistent);
}

void VideoConfig::LoadVideoConfig() {
    // Changes the engine only, so the player's stored vertical sync choice is not overwritten by
    // each load.
    engine::QualitySettings::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(60);
}

// The preference holds the opposite of the event's flag: full screen true stores windowed false.
void VideoConfig::OnFullScreenChanged(bool fullScreen) { SettingsPref::SetWindowed(!fullScreen); }

void VideoConfig::GetSupportedResolutions(std::vector<std::pair<int, int>>& supportedResolutions) {
    supportedResolutions.clear();
    for (const engine::Resolutions::Mode& mode : engine::Resolutions::Supported()) {
        const std::pair<int, int> size{mode.width, mode.height};
        // Only width and height are compared, so 1920x1080 at 60 and at 144 hertz yields one
        // entry, placed where the first occurred.
        if (std::find(supportedResolutions.begin(), supportedResolutions.end(), size) == supportedResolutions.end()) {
            supportedResolutions.push_back(size);
        }
    }
}

std::pair<int, int> VideoConfig::GetCurrentResolution() { return {engine::Screen::width(), engine::Screen::height()}; }

void VideoConfig::SetVSync(bool enabled) {
    engine::QualitySettings::SetVSyncCount(enabled ? 1 : 0);
    SettingsPref::SetVSyncCount(enabled ? 1 : 0);
}

void VideoConfig::SetAntiAliasing(int antiAliasing) {
    engine::QualitySettings::SetAntiAliasing(antiAliasing);
    SettingsPref::SetAntiAliasing(antiAliasing);
}

void VideoConfig::SetResolution(std::pair<int, int> resolution, bool windowed) {
    // The engine call takes a full-screen flag, hence the negation, while the preference below
    // keeps windowed as given.
    engine::Resolutions::Set(resolution.first, resolution.second, !windowed);
    SettingsPref::SetResolution(resolution);
    SettingsPref::SetWindowed(windowed);
}

} // namespace virel
