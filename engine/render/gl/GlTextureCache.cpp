#include "engine/render/gl/GlTextureCache.h"

#include "engine/render/PostProcessLayer.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/io/Application.h"
#include "engine/io/FileUtil.h"

namespace engine {

GlTextureCache::~GlTextureCache() { Release(); }

void GlTextureCache::Release() {
    for (auto& [name, texture] : _textures) {
        if (texture != 0) {
            glDeleteTextures(1, &texture);
        }
    }
    _textures.clear();
    for (auto& [name, entry] : _runtime) {
        if (entry.first != 0) {
            glDeleteTextures(1, &entry.first);
        }
    }
    _runtime.clear();
    if (_white != 0) {
        glDeleteTextures(1, &_white);
    }
    if (_fallback != 0) {
        glDeleteTextures(1, &_fallback);
    }
    _white = _fallback = 0;
}

std::string GlTextureCache::ResolvePath(std::string_view name) {
    namespace fs = std::filesystem;
    const fs::path given{std::string(name)};
    if (given.is_absolute()) {
        return FileUtil::Exists(given) && !FileUtil::IsDirectory(given) ? given.string() : std::string();
    }
    const fs::path data = Application::dataPath();
    const fs::path candidates[] = {
        data / given, data / (std::string(name) + ".png"), data / "textures" / given,
        data / "textures" / (std::string(name) + ".png"),
    };
    for (const fs::path& candidate : candidates) {
        if (FileUtil::Exists(candidate) && !FileUtil::IsDirectory(candidate)) {
            return candidate.string();
        }
    }
    return std::string();
}

GLuint GlTextureCache::Upload(const Image& image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's first row is the bottom one; uv (0, 0) is the picture's bottom-left corner.
    Image flipped = image;
    flipped.FlipRows();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

GLuint GlTextureCache::Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Image image;
    image.width = image.height = 1;
    image.rgba = {r, g, b, 255};
    return Upload(image);
}

GLuint GlTextureCache::Runtime(std::string_view name, const Image& image, std::uint64_t revision) {
    auto it = _runtime.find(name);
    if (it != _runtime.end() && it->second.second == revision) {
        return it->second.first;
    }
    if (it != _runtime.end()) {
        glDeleteTextures(1, &it->second.first);
        _runtime.erase(it);
    }
    const GLuint texture = image.empty() ? 0 : Upload(image);
    _runtime.emplace(std::string(name), std::make_pair(texture, revision));
    return texture != 0 ? texture : fallback();
}

GLuint GlTextureCache::white() {
    if (_white == 0) {
        _white = Solid(255, 255, 255);
    }
    return _white;
}

GLuint GlTextureCache::fallback() {
    if (_fallback == 0) {
        _fallback = Solid(255, 0, 255);
    }
    return _fallback;
}

GLuint GlTextureCache::Get(std::string_view name, bool* found) {
    auto it = _textures.find(name);
    if (it == _textures.end() && name == PostProcessLayer::kNeutralStrip) {
        // Built in: read texel for texel, so no mipmaps, no blending across the strip's edges.
        GLuint texture = Upload(PostProcessLayer::NeutralStrip());
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        it = _textures.emplace(std::string(name), texture).first;
    }
    if (it == _textures.end()) {
        GLuint texture = 0;
        const std::string path = ResolvePath(name);
        if (path.empty()) {
            Debug::LogError("Texture '" + std::string(name) + "' was not found in the data folder");
        } else {
            std::string error;
            std::optional<std::string> bytes = FileUtil::ReadFile(path, &error);
            std::optional<Image> image;
            if (bytes) {
                image = DecodeImage(*bytes, &error);
            }
            if (image) {
                texture = Upload(*image);
            } else {
                Debug::LogError("Texture '" + std::string(name) + "' cannot be read from " + path + ": " + error);
            }
        }
        it = _textures.emplace(std::string(name), texture).first;
    }
    if (found != nullptr) {
        *found = it->second != 0;
    }
    return it->second != 0 ? it->second : fallback();
}

} // namespace engine
