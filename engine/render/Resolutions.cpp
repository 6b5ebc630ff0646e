#include "engine/render/Resolutions.h"

#include <SDL.h>

#include "engine/core/Debug.h"
#include "engine/render/Window.h"

namespace engine {

namespace {
std::vector<Resolutions::Mode> g_headlessModes;
bool g_fullScreen = false;
} // namespace

std::vector<Resolutions::Mode> Resolutions::Supported() {
    SDL_Window* window = Window::handle();
    if (window == nullptr) {
        if (!g_headlessModes.empty()) {
            return g_headlessModes;
        }
        return {Mode{Window::width(), Window::height(), 60}};
    }
    std::vector<Mode> modes;
    const int display = SDL_GetWindowDisplayIndex(window);
    const int count = SDL_GetNumDisplayModes(display < 0 ? 0 : display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display < 0 ? 0 : display, i, &mode) == 0) {
            modes.push_back(Mode{mode.w, mode.h, mode.refresh_rate});
        }
    }
    if (modes.empty()) {
        modes.push_back(Mode{Window::width(), Window::height(), 60});
    }
    return modes;
}

void Resolutions::Set(int width, int height, bool fullScreen) {
    Window::SetSize(width, height);
    g_fullScreen = fullScreen;
    if (SDL_Window* window = Window::handle()) {
        if (SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN : 0) != 0) {
            Debug::LogWarning(std::string("Resolutions: full screen could not be changed: ") + SDL_GetError());
        }
    }
}

bool Resolutions::FullScreen() { return g_fullScreen; }

void Resolutions::SetHeadlessModes(std::vector<Mode> modes) { g_headlessModes = std::move(modes); }

void Resolutions::ResetForTests() {
    g_headlessModes.clear();
    g_fullScreen = false;
}

} // namespace engine
