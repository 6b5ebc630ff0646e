#pragma once
// Everything that lives in the window's GL context: the built-in programs,
// uploaded meshes and textures, the screen target the cameras draw into
// (kept between frames, so captures can be taken at any time) and the render
// textures' targets. Owned by the Window; gone with the context.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/gl/GlCanvasRenderer.h"
#include "engine/render/gl/GlFramebuffer.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlTextureCache.h"

namespace engine {

class RenderTexture;

class GlDevice {
public:
    GlDevice() = default;
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Builds the programs; false with the reason when the driver refuses them.
    bool Initialize(std::string* error);

    GlShader& surfaceShader() { return _surface; }
    GlShader& decalShader() { return _decal; }
    GlShader& postShader() { return _post; }
    GlMeshCache& meshes() { return _meshes; }
    GlTextureCache& textures() { return _textures; }
    GlCanvasRenderer& canvases() { return _canvases; }

    // The screen's picture, sized to the drawable.
    GlFramebuffer& screen() { return _screen; }
    bool hasFrame() const { return _hasFrame; }
    void SetHasFrame(bool drawn) { _hasFrame = drawn; }

    // The target of a render texture, made or resized as needed; null when GL refuses it.
    GlFramebuffer* Target(const RenderTexture& texture);
    bool HasTarget(std::uint64_t id) const;
    void ReleaseTarget(std::uint64_t id);
    Image ReadTarget(std::uint64_t id) const;

    // A texture for a material texture name: a named render texture that has been drawn,
    // else an image file; white for "", the fallback for names that lead nowhere.
    GLuint TextureFor(std::string_view name, bool* found = nullptr);

    // A depth texture holding a copy of `source`'s depth, for decals.
    GLuint CopyDepth(const GlFramebuffer& source);
    // A colour texture holding a copy of `source`'s picture, for full-screen passes; 0 when GL refuses it.
    GLuint CopyColor(const GlFramebuffer& source);
    // Draws one triangle over the viewport with the bound program.
    void DrawFullscreenTriangle();

    void Release();

private:
    GlShader _surface;
    GlShader _decal;
    GlShader _post;
    GlFramebuffer _colorCopy;
    GLuint _emptyVao = 0;
    GlMeshCache _meshes;
    GlTextureCache _textures;
    GlCanvasRenderer _canvases;
    GlFramebuffer _screen;
    std::map<std::uint64_t, std::unique_ptr<GlFramebuffer>> _targets;
    bool _hasFrame = false;
    GLuint _depthCopyFbo = 0;
    GLuint _depthCopyTexture = 0;
    int _depthCopyWidth = 0;
    int _depthCopyHeight = 0;
};

} // namespace engine
