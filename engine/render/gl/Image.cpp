#include "engine/render/gl/Image.h"

#include <algorithm>
#include <cmath>

// Internal linkage keeps these out of the way of any other copy of the same library in the program.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

} // namespace

Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Color::Clear();
    }
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return Color(rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f);
}

void Image::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    rgba[i] = ToByte(color.r);
    rgba[i + 1] = ToByte(color.g);
    rgba[i + 2] = ToByte(color.b);
    rgba[i + 3] = ToByte(color.a);
}

void Image::FlipRows() {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rgba.begin() + top * row, rgba.begin() + (top + 1) * row, rgba.begin() + bottom * row);
    }
}

std::string EncodePng(const Image& image) {
    std::string out;
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return out;
    }
    stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return out;
}

std::optional<Image> DecodeImage(std::string_view bytes, std::string* error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                            &width, &height, &channels, 4);
    if (pixels == nullptr) {
        if (error != nullptr) {
            *error = stbi_failure_reason() != nullptr ? stbi_failure_reason() : "cannot decode the image";
        }
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

bool ReadImageSize(std::string_view bytes, int* width, int* height) {
    int channels = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), width,
                                 height, &channels) != 0;
}

} // namespace engine
