#include "kestrel/core/TextureUtility.h"

namespace kestrel {

engine::Image TextureUtility::CreateCircleTexture(int width, const engine::Color& colour) {
    engine::Image image;
    if (width <= 0) {
        return image;
    }
    image.width = width;
    image.height = width;
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(width) * 4, 0);
    const float h = static_cast<float>(width) / 2.0f;
    for (int r = 0; r < width; ++r) {
        for (int c = 0; c < width; ++c) {
            const float dr = h - static_cast<float>(r);
            const float dc = h - static_cast<float>(c);
            if (h * h > dr * dr + dc * dc) {
                image.SetPixel(c, r, colour);
            }
        }
    }
    return image;
}

} // namespace kestrel
