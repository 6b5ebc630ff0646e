#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/render/Window.h"
#include "engine/render/gl/GlDevice.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> g_nextId{1};

// Live render textures, so material texture names can find them.
struct LiveTextures {
    std::mutex mutex;
    std::vector<RenderTexture*> all;
};

LiveTextures& Live() {
    static LiveTextures live;
    return live;
}

} // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : _width(std::max(1, width)), _height(std::max(1, height)), _depthBits(std::max(0, depthBits)),
      _id(g_nextId.fetch_add(1)) {
    LiveTextures& live = Live();
    std::lock_guard lock(live.mutex);
    live.all.push_back(this);
}

RenderTexture::~RenderTexture() {
    Release();
    LiveTextures& live = Live();
    std::lock_guard lock(live.mutex);
    std::erase(live.all, this);
}

void RenderTexture::SetSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != _width || height != _height) {
        Release();
        _width = width;
        _height = height;
    }
}

bool RenderTexture::IsCreated() const {
    const GlDevice* device = Window::device();
    return device != nullptr && device->HasTarget(_id);
}

void RenderTexture::Release() {
    if (GlDevice* device = Window::device()) {
        device->ReleaseTarget(_id);
    }
}

Image RenderTexture::ReadPixels() const {
    const GlDevice* device = Window::device();
    return device != nullptr ? device->ReadTarget(_id) : Image{};
}

RenderTexture* RenderTexture::FindByName(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    LiveTextures& live = Live();
    std::lock_guard lock(live.mutex);
    for (RenderTexture* texture : live.all) {
        if (texture->_name == name) {
            return texture;
        }
    }
    return nullptr;
}

} // namespace engine
