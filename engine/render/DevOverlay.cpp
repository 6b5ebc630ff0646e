#include "engine/render/DevOverlay.h"

#include <utility>
#include <vector>

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/render/Window.h"

namespace engine {

namespace {

struct Panel {
    const void* key;
    std::function<void()> draw;
};

struct OverlayState {
    std::vector<Panel> panels;
    bool started = false;
    bool shownInCaptures = false;
};

OverlayState& State() {
    static OverlayState state;
    return state;
}

bool Start() {
    OverlayState& state = State();
    if (state.started) {
        return true;
    }
    SDL_Window* window = Window::handle();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (window == nullptr || context == nullptr) {
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 330");
    state.started = true;
    return true;
}

} // namespace

void DevOverlay::Add(const void* key, std::function<void()> draw) {
    Remove(key);
    State().panels.push_back(Panel{key, std::move(draw)});
}

void DevOverlay::Remove(const void* key) {
    std::erase_if(State().panels, [key](const Panel& panel) { return panel.key == key; });
}

bool DevOverlay::HasPanels() { return !State().panels.empty(); }

void DevOverlay::SetShownInCaptures(bool shown) { State().shownInCaptures = shown; }

bool DevOverlay::shownInCaptures() { return State().shownInCaptures; }

void DevOverlay::HandleSdlEvent(const SDL_Event& event) {
    if (State().started) {
        ImGui_ImplSDL2_ProcessEvent(&event);
    }
}

void DevOverlay::Render() {
    OverlayState& state = State();
    if (state.panels.empty() || !Start()) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // A panel may remove itself (or another) while drawing.
    const std::vector<Panel> panels = state.panels;
    for (const Panel& panel : panels) {
        panel.draw();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::Shutdown() {
    OverlayState& state = State();
    if (!state.started) {
        return;
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    state.started = false;
}

} // namespace engine
