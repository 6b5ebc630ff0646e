#pragma once
// Pictures made in code for developer overlays.
#include "engine/render/Color.h"
#include "engine/render/gl/Image.h"

namespace kestrel {

class TextureUtility {
public:
    // A width x width picture: a filled disc of `colour`, transparent black outside it.
    static engine::Image CreateCircleTexture(int width, const engine::Color& colour);
};

} // namespace kestrel
