#include "engine/ui/Screen.h"

#include <SDL2/SDL.h>

#include "engine/render/Window.h"

namespace engine {

namespace {

std::optional<Rect>& SetArea() {
    static std::optional<Rect> area;
    return area;
}

int& SleepTimeoutValue() {
    static int value = Screen::SystemSetting;
    return value;
}

} // namespace

int Screen::width() { return Window::width(); }

int Screen::height() { return Window::height(); }

Rect Screen::safeArea() {
    if (const std::optional<Rect>& area = SetArea()) {
        return *area;
    }
    return Rect(0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height()));
}

void Screen::SetSafeArea(std::optional<Rect> area) { SetArea() = area; }

int Screen::sleepTimeout() { return SleepTimeoutValue(); }

void Screen::SetSleepTimeout(int value) {
    SleepTimeoutValue() = value;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (value == NeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
}

} // namespace engine
