#pragma once
// A component on a camera's object that, while enabled, passes the camera's
// finished picture through a material after the camera (and its
// post-processing layer) rendered. The renderer picks the pass by the
// material's shader name ("Hidden/FullscreenLUT": grade by the look-up strip in
// the global texture "_LUT"); the material's "_LUT" texture, when set, wins.
namespace engine {

class Material;

class IImageEffect {
public:
    virtual ~IImageEffect() = default;
    // Null: no pass this frame.
    virtual const Material* ImageEffectMaterial() const = 0;
};

} // namespace engine
