#pragma once
// An RGBA8 picture, rows from the top down, and its PNG form. Captures and
// textures travel as Image; encoding is deterministic, so the same pixels give
// the same bytes every run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // (0, 0) is the top-left pixel; out of range reads transparent black.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Reverses the row order (GL reads rows from the bottom up).
    void FlipRows();
};

// PNG bytes of the image; empty when the image is empty.
std::string EncodePng(const Image& image);
// The image in a PNG (or any format the decoder knows), as RGBA; nullopt with the reason in *error.
std::optional<Image> DecodeImage(std::string_view bytes, std::string* error = nullptr);
// The picture's size from its header alone; false when the bytes are no known picture.
bool ReadImageSize(std::string_view bytes, int* width, int* height);

} // namespace engine
