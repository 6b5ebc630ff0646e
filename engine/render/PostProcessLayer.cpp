#include "engine/render/PostProcessLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFields.h"
#include "engine/render/gl/Image.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PostProcessLayer);

glm::vec3 PostProcessLayer::Grade(const Grading& g, const glm::vec3& color) {
    glm::vec3 c = glm::clamp(color, 0.0f, 1.0f) * g.colorFilter;
    c = glm::max(c * g.gain + g.lift * (glm::vec3(1.0f) - c), glm::vec3(0.0f));
    c = glm::pow(c, glm::vec3(1.0f) / glm::max(g.gamma, glm::vec3(1e-3f)));
    c = (c - glm::vec3(0.5f)) * g.contrast + glm::vec3(0.5f);
    const float luma = glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    c = glm::mix(glm::vec3(luma), c, g.saturation);
    return glm::clamp(c, 0.0f, 1.0f);
}

Image PostProcessLayer::NeutralStrip() {
    Image image;
    image.width = kLutSize * kLutSize;
    image.height = kLutSize;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    const float top = static_cast<float>(kLutSize - 1);
    for (int y = 0; y < image.height; ++y) {
        // Green grows upwards, and row 0 is the top one.
        const float green = static_cast<float>(kLutSize - 1 - y) / top;
        for (int x = 0; x < image.width; ++x) {
            const float red = static_cast<float>(x % kLutSize) / top;
            const float blue = static_cast<float>(x / kLutSize) / top;
            image.SetPixel(x, y, Color(red, green, blue, 1.0f));
        }
    }
    return image;
}

glm::vec3 PostProcessLayer::LookUp(const Image& strip, const glm::vec3& color) {
    const glm::vec3 c = glm::clamp(color, 0.0f, 1.0f) * static_cast<float>(kLutSize - 1);
    auto texel = [&](int r, int g, int b) {
        const Color p = strip.GetPixel(b * kLutSize + r, kLutSize - 1 - g);
        return glm::vec3(p.r, p.g, p.b);
    };
    auto slice = [&](int b) {
        // Bilinear within a slice.
        const int r0 = static_cast<int>(std::floor(c.r));
        const int g0 = static_cast<int>(std::floor(c.g));
        const int r1 = std::min(r0 + 1, kLutSize - 1);
        const int g1 = std::min(g0 + 1, kLutSize - 1);
        const float fr = c.r - static_cast<float>(r0);
        const float fg = c.g - static_cast<float>(g0);
        const glm::vec3 low = glm::mix(texel(r0, g0, b), texel(r1, g0, b), fr);
        const glm::vec3 high = glm::mix(texel(r0, g1, b), texel(r1, g1, b), fr);
        return glm::mix(low, high, fg);
    };
    const int b0 = static_cast<int>(std::floor(c.b));
    const int b1 = std::min(b0 + 1, kLutSize - 1);
    return glm::mix(slice(b0), slice(b1), c.b - static_cast<float>(b0));
}

void PostProcessLayer::Serialize(Archive& archive) {
    VectorField(archive, "colorFilter", _grading.colorFilter);
    VectorField(archive, "lift", _grading.lift);
    VectorField(archive, "gamma", _grading.gamma);
    VectorField(archive, "gain", _grading.gain);
    archive.Field("contrast", _grading.contrast);
    archive.Field("saturation", _grading.saturation);
}

} // namespace engine
