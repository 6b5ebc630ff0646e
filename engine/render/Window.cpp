#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlDevice.h"

namespace engine {

namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlDevice> device;
    std::string title;
    int headlessWidth = 1280;
    int headlessHeight = 720;
    bool videoReady = false;
};

WindowState& State() {
    static WindowState state;
    return state;
}

bool Fail(const std::string& why, std::string* reason) {
    Debug::LogWarning("No window: " + why);
    if (reason != nullptr) {
        *reason = why;
    }
    return false;
}

} // namespace

bool Window::Open(std::string_view title, int width, int height, std::string* reason) {
    WindowState& state = State();
    if (state.window != nullptr) {
        return true;
    }
    if (!state.videoReady) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return Fail(std::string("cannot open a display (") + SDL_GetError() + ")", reason);
        }
        // Video and the GL driver stay loaded for the process: reopening is quick, and the driver's
        // own allocations are not unloaded out from under the leak checker.
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            const std::string why = std::string("cannot load the OpenGL driver (") + SDL_GetError() + ")";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return Fail(why, reason);
        }
        state.videoReady = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    state.title = std::string(title);
    state.window = SDL_CreateWindow(state.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, width), std::max(1, height),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (state.window == nullptr) {
        return Fail(std::string("cannot create a window (") + SDL_GetError() + ")", reason);
    }
    state.context = SDL_GL_CreateContext(state.window);
    if (state.context == nullptr) {
        const std::string why = std::string("cannot create an OpenGL 3.3 context (") + SDL_GetError() + ")";
        Close();
        return Fail(why, reason);
    }
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // Under EGL (the offscreen driver) GLEW finds no GLX display, yet the core entry points are loaded.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        const std::string why =
            std::string("cannot load OpenGL (") + reinterpret_cast<const char*>(glewGetErrorString(glew)) + ")";
        Close();
        return Fail(why, reason);
    }
    if (glGenVertexArrays == nullptr || glGenFramebuffers == nullptr || glBlitFramebuffer == nullptr) {
        Close();
        return Fail("the OpenGL driver lacks version 3.3", reason);
    }
    glGetError();  // GLEW's probing may leave an error behind
    SDL_GL_SetSwapInterval(1);

    auto device = std::make_unique<GlDevice>();
    std::string why;
    if (!device->Initialize(&why)) {
        device.reset();
        Close();
        return Fail(why, reason);
    }
    state.device = std::move(device);
    Debug::Log(std::string("Window '") + state.title + "' open: " + std::to_string(Window::width()) + "x" +
               std::to_string(Window::height()) + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void Window::Close() {
    WindowState& state = State();
    DevOverlay::Shutdown();
    if (state.device) {
        state.device->Release();
        state.device.reset();
    }
    if (state.context != nullptr) {
        SDL_GL_DeleteContext(state.context);
        state.context = nullptr;
    }
    if (state.window != nullptr) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
}

bool Window::IsOpen() { return State().window != nullptr && State().device != nullptr; }

int Window::width() {
    const WindowState& state = State();
    if (state.window == nullptr) {
        return state.headlessWidth;
    }
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(state.window, &w, &h);
    return std::max(1, w);
}

int Window::height() {
    const WindowState& state = State();
    if (state.window == nullptr) {
        return state.headlessHeight;
    }
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(state.window, &w, &h);
    return std::max(1, h);
}

void Window::SetSize(int width, int height) {
    WindowState& state = State();
    if (state.window == nullptr) {
        SetHeadlessSize(width, height);
        return;
    }
    SDL_SetWindowSize(state.window, std::max(1, width), std::max(1, height));
}

void Window::SetHeadlessSize(int width, int height) {
    State().headlessWidth = std::max(1, width);
    State().headlessHeight = std::max(1, height);
}

std::string Window::title() { return State().title; }

void Window::ProcessEvents() {
    if (State().window == nullptr) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event events[32];
    // Sizes are read from the drawable each frame, so window events only need taking out of the queue.
    while (SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0) {
    }
    if (SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) {
        Application::Quit();
    }
}

void Window::SwapBuffers() {
    if (State().window != nullptr) {
        SDL_GL_SwapWindow(State().window);
    }
}

SDL_Window* Window::handle() { return State().window; }

GlDevice* Window::device() { return State().device.get(); }

} // namespace engine
