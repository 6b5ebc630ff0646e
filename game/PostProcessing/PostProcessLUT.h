#pragma once
// Colour grading by a baked look-up texture. The grading is authored on the
// main camera's post-processing layer; baking draws the neutral strip through
// it once into a render texture that becomes the global "_LUT", and the frame
// is then graded by one of four means:
//   BuiltIn       the camera's layer grades every frame (the costly path)
//   InlineShader  the scene's shaders sample "_LUT" ("_Inline_LUT_Enabled" 1)
//   Fullscreen    the camera's FullscreenLUT pass samples it
//   None          no grading
#include <memory>
#include <optional>

namespace engine {
class Material;
class RenderTexture;
}

namespace virel {

class PostProcessLUT {
public:
    enum class Mode : int { BuiltIn = 0, InlineShader = 1, Fullscreen = 2, None = 3 };

    static constexpr const char* kLutGenerationLayer = "LUT Generation";
    static constexpr const char* kLutTexture = "_LUT";
    static constexpr const char* kInlineEnabled = "_Inline_LUT_Enabled";

    static Mode CurrentMode() { return _currentMode; }
    // The mode every enabler selects in place of its own (the command line's choice); none: their own.
    static std::optional<Mode> StartModeOverride() { return _startModeOverride; }
    static void SetStartModeOverride(std::optional<Mode> mode) { _startModeOverride = mode; }

    // Bakes the main camera's grading into target (a 1024 x 32 strip, see PostProcessLayer.h) and
    // makes it the global "_LUT". Does nothing without a main camera or without its layer; headless
    // (no renderer) only the global is set.
    static void GenerateLUT(const std::shared_ptr<engine::RenderTexture>& target,
                            const std::shared_ptr<engine::Material>& neutralLUT);
    static void SetMode(Mode mode);

private:
    static inline Mode _currentMode = Mode::BuiltIn;
    static inline std::optional<Mode> _startModeOverride;
};

const char* ToString(PostProcessLUT::Mode mode);

} // namespace virel
