#include "engine/render/QualitySettings.h"

#include <algorithm>

#include <SDL.h>

#include "engine/render/Window.h"

namespace engine {

namespace {
// Four samples smooth the board's and pawns' edges at a cost every supported driver bears.
constexpr int kDefaultAntiAliasing = 4;
int g_vSyncCount = 1;
int g_antiAliasing = kDefaultAntiAliasing;
} // namespace

int QualitySettings::vSyncCount() { return g_vSyncCount; }

void QualitySettings::SetVSyncCount(int count) {
    g_vSyncCount = std::max(0, count);
    if (Window::IsOpen()) {
        SDL_GL_SetSwapInterval(g_vSyncCount > 0 ? 1 : 0);
    }
}

int QualitySettings::antiAliasing() { return g_antiAliasing; }

void QualitySettings::SetAntiAliasing(int samples) { g_antiAliasing = std::max(0, samples); }

void QualitySettings::ResetForTests() {
    g_vSyncCount = 1;
    g_antiAliasing = kDefaultAntiAliasing;
}

} // namespace engine
