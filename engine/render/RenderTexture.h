#pragma once
// An off-screen picture that cameras draw into (Camera::SetTargetTexture) and
// materials can show: a material texture property naming a live render texture
// (by its name) samples it. The GPU side is made on first draw while the
// window is open; headless, a render texture only holds its size.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/gl/Image.h"

namespace engine {

class RenderTexture {
public:
    // Sizes below 1 are raised to 1. depthBits 0 leaves out the depth buffer.
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24) {
        return std::make_shared<RenderTexture>(width, height, depthBits);
    }

    int width() const { return _width; }
    int height() const { return _height; }
    int depthBits() const { return _depthBits; }
    // Frees the GPU side, which is made again at the next draw.
    void SetSize(int width, int height);
    // Empty until named; only named textures can be found by materials.
    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::uint64_t id() const { return _id; }

    // True once the GPU side exists.
    bool IsCreated() const;
    void Release();

    // What was last drawn into it, top row first; empty (not logged) before the first draw.
    Image ReadPixels() const;

    // The live render texture with this name, or null.
    static RenderTexture* FindByName(std::string_view name);

private:
    int _width;
    int _height;
    int _depthBits;
    std::string _name;
    std::uint64_t _id;
};

} // namespace engine
