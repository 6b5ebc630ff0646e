#pragma once
// Textures by name, decoded from image files in the data folder on first use.
// A name that leads to no readable image is logged once and drawn with the
// fallback (magenta) texture, so the fault shows on screen.
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <string_view>

#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/Image.h"

namespace engine {

class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture for a name, or the fallback; `found` tells which.
    GLuint Get(std::string_view name, bool* found = nullptr);
    // A picture made in code (RuntimeTextures), uploaded again when its revision changes.
    GLuint Runtime(std::string_view name, const Image& image, std::uint64_t revision);
    GLuint white();
    GLuint fallback();
    void Release();

    // Where a texture name is looked for: the name as a path, then below the data folder, with and without
    // ".png", directly or in "textures/".
    static std::string ResolvePath(std::string_view name);

private:
    static GLuint Upload(const Image& image);
    static GLuint Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b);

    std::map<std::string, GLuint, std::less<>> _textures;  // 0 for names that failed
    std::map<std::string, std::pair<GLuint, std::uint64_t>, std::less<>> _runtime;
    GLuint _white = 0;
    GLuint _fallback = 0;
};

} // namespace engine
