#pragma once
// The camera's post-processing stack, as far as the game uses it: one colour
// grading (colour filter, lift, gamma, gain, contrast, saturation) applied to
// everything the camera drew, by a full-screen pass after the camera renders,
// while the component is enabled.
//
// Grading, per channel on colours 0..1, in this order:
//   c = c * colorFilter
//   c = pow(max(c * gain + lift * (1 - c), 0), 1 / gamma)
//   c = (c - 0.5) * contrast + 0.5
//   c = mix(luma(c), c, saturation), luma with Rec. 709 weights; then clamped to 0..1.
//
// A grading can be baked into a look-up strip: 32 slices of 32 x 32 side by
// side (1024 x 32), blue choosing the slice, red across it, green up it. The
// built-in texture kNeutralStrip is that strip for no grading.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Image;

class PostProcessLayer final : public Component {
public:
    static constexpr int kLutSize = 32;
    static constexpr const char* kNeutralStrip = "NeutralLUT";

    struct Grading {
        glm::vec3 colorFilter{1.0f};
        glm::vec3 lift{0.0f};
        glm::vec3 gamma{1.0f};
        glm::vec3 gain{1.0f};
        float contrast = 1.0f;
        float saturation = 1.0f;
    };

    const Grading& grading() const { return _grading; }
    void SetGrading(const Grading& grading) { _grading = grading; }
    void CopySettingsFrom(const PostProcessLayer& other) { _grading = other._grading; }

    // What the pass makes of one colour: the reference the shader follows.
    static glm::vec3 Grade(const Grading& grading, const glm::vec3& color);
    glm::vec3 Grade(const glm::vec3& color) const { return Grade(_grading, color); }
    // The identity strip, top row first, as the texture cache uploads it.
    static Image NeutralStrip();
    // A colour looked up in a strip read back top row first, blending the two nearest slices.
    static glm::vec3 LookUp(const Image& strip, const glm::vec3& color);

    void Serialize(Archive& archive) override;

private:
    Grading _grading;
};

} // namespace engine
