#pragma once
// The game's one window and its OpenGL 3.3 core context (over SDL2). Without an
// open window nothing draws: the renderer is then the null renderer.
//
// Screen size means the drawable size in pixels. Headless, it is the size set
// with SetHeadlessSize (1280 by 720 unless changed), so cameras can still map
// screen points.
#include <string>
#include <string_view>

struct SDL_Window;

namespace engine {

class GlDevice;

class Window {
public:
    // False with a one-line reason (also logged as a warning) when no display or context can be had.
    static bool Open(std::string_view title, int width, int height, std::string* reason = nullptr);
    static void Close();
    static bool IsOpen();

    static int width();
    static int height();
    static void SetSize(int width, int height);
    static void SetHeadlessSize(int width, int height);
    static std::string title();

    // Pumps the platform's queue and takes the window's own events (resize, close) out of it;
    // device input stays queued for the input layer. A close request asks the application to quit.
    static void ProcessEvents();
    static void SwapBuffers();

    // For the GL backend and the input layer; null while closed.
    static SDL_Window* handle();
    static GlDevice* device();
};

} // namespace engine
