#include "game/MetaGame/VideoConfig.h"

#include <algorithm>

#include "engine/render/Window.h"
#include "game/MetaGame/FullScreenListener.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

void VideoConfig::InitVideoConfig() {
    static bool listening = false;
    if (!listening) {
        listening = true;
        FullScreenListener::OnFullScreenChanged.SubscribePersistent([](bool fullScreen) { OnFullScreenChanged(fullScreen); })
            .Release();
    }
}

void VideoConfig::GetSupportedResolutions(std::vector<std::pair<int, int>>& supportedResolutions) {
    supportedResolutions.clear();
    for (const std::pair<int, int>& size : engine::Window::SupportedResolutions()) {
        if (std::find(supportedResolutions.begin(), supportedResolutions.end(), size) == supportedResolutions.end()) {
            supportedResolutions.push_back(size);
        }
    }
}

std::pair<int, int> VideoConfig::GetCurrentResolution() { return {engine::Window::width(), engine::Window::height()}; }

void VideoConfig::SetVSync(bool enabled) {
    engine::Window::SetVSyncCount(enabled ? 1 : 0);
    SettingsPref::SetVSyncCount(enabled ? 1 : 0);
}

void VideoConfig::SetAntiAliasing(int antiAliasing) {
    engine::Window::SetAntiAliasing(antiAliasing);
    SettingsPref::SetAntiAliasing(engine::Window::AntiAliasing());
}

void VideoConfig::SetResolution(std::pair<int, int> resolution, bool windowed) {
    engine::Window::SetResolution(resolution.first, resolution.second, !windowed);
    SettingsPref::SetResolution(resolution);
    SettingsPref::SetWindowed(windowed);
}

void VideoConfig::OnFullScreenChanged(bool fullScreen) { SettingsPref::SetWindowed(!fullScreen); }

void VideoConfig::ApplyStoredSettings() {
    // Only what the player applied once: a fresh device keeps the window it was opened with.
    if (SettingsPref::HasKey("ResolutionXKey") && SettingsPref::HasKey("ResolutionYKey")) {
        const std::pair<int, int> size = SettingsPref::Resolution();
        engine::Window::SetResolution(size.first, size.second, !SettingsPref::Windowed());
    }
    if (SettingsPref::HasKey("VSyncKey")) {
        engine::Window::SetVSyncCount(SettingsPref::VSyncCount());
    }
    if (SettingsPref::HasKey("AntiAliasingKey")) {
        engine::Window::SetAntiAliasing(SettingsPref::AntiAliasing());
    }
}

} // namespace virel
