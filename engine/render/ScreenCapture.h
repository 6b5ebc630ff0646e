#pragma once
// Captures of what the screen shows: the last frame the renderer drew (kept
// off-screen, so a capture can be taken at any point of the frame loop). The
// PNG bytes depend only on the pixels, so the same frame gives the same file.
#include <string>

#include "engine/render/gl/Image.h"

namespace engine {

class RenderTexture;

class ScreenCapture {
public:
    // False (and logged) when no window is open, no frame has been drawn, or the file cannot be written.
    static bool CaptureToPng(const std::string& path);
    // Empty (and logged) when there is no frame to capture.
    static Image CaptureToImage();
    // Copies the last frame into the render texture (resized to the frame); false, not logged, when
    // no window is open or no frame has been drawn (headless engines).
    static bool CaptureInto(RenderTexture& texture);
};

} // namespace engine
