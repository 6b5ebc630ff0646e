#include "engine/render/ScreenCapture.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/io/FileUtil.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/render/gl/GlFramebuffer.h"

namespace engine {

Image ScreenCapture::CaptureToImage() {
    GlDevice* device = Window::device();
    if (device == nullptr) {
        Debug::LogError("Screen capture: no window is open");
        return Image{};
    }
    if (!device->hasFrame()) {
        Debug::LogError("Screen capture: no frame has been drawn yet");
        return Image{};
    }
    Image image = device->screen().Read();
    // The screen is opaque whatever alpha the drawing left behind.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

bool ScreenCapture::CaptureInto(RenderTexture& texture) {
    GlDevice* device = Window::device();
    if (device == nullptr || !device->hasFrame()) {
        return false;
    }
    GlFramebuffer& screen = device->screen();
    if (texture.width() != screen.width() || texture.height() != screen.height()) {
        texture.SetSize(screen.width(), screen.height());
    }
    GlFramebuffer* target = device->Target(texture);
    if (target == nullptr) {
        return false;
    }
    screen.Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.resolvedFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->fbo());
    glBlitFramebuffer(0, 0, screen.width(), screen.height(), 0, 0, screen.width(), screen.height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool ScreenCapture::CaptureToPng(const std::string& path) {
    const Image image = CaptureToImage();
    if (image.empty()) {
        return false;
    }
    const std::string png = EncodePng(image);
    std::string error;
    const std::filesystem::path file(path);
    if (file.has_parent_path() && !FileUtil::CreateDirectories(file.parent_path(), &error)) {
        Debug::LogError("Screen capture: cannot make the folder for " + path + ": " + error);
        return false;
    }
    if (png.empty() || !FileUtil::WriteFileAtomic(file, png, &error)) {
        Debug::LogError("Screen capture: cannot write " + path + (error.empty() ? "" : ": " + error));
        return false;
    }
    Debug::Log("Screen capture written to " + path + " (" + std::to_string(image.width) + "x" +
               std::to_string(image.height) + ")");
    return true;
}

} // namespace engine
